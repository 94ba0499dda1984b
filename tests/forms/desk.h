// A user at the desk, for the forms tests: clicks and keys through xdotool,
// close requests through the window manager, and screenshots of windows,
// all on the X display in $DISPLAY.
#pragma once

#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace desk {

// Runs a shell command and waits for it; returns its exit status.
int Run(const std::string& command);

// Handles events until `done` holds or `seconds` pass; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, double seconds = 10);

// Shows nothing new: handles events until the display has answered every
// request so far and nothing is left to draw.
void Settle();

// Waits until the window manager has taken the shown window on and it is
// on the screen, so that clicks and close requests reach it.
bool WaitManaged(const Fl_Window& window);

// Where a point of a widget (dx, dy from its top left) is on the screen.
struct Point {
  int x, y;
};
Point OnScreen(const Fl_Widget& widget, int dx = 0, int dy = 0);

// A click at a point of a widget, and keys as xdotool names or types them.
void Click(const Fl_Widget& widget, int dx, int dy);
void ClickCenter(const Fl_Widget& widget);
void Key(const std::string& keys);
void Type(const std::string& text);

// Asks the window manager to raise the window and give it the keyboard
// focus, and waits until it has.
void Activate(const Fl_Window& window);

// Asks the window manager to close the window, as its close box does.
void CloseByWindowManager(const Fl_Window& window);

// The top-level window's frame on the screen as X reports it.
struct Frame {
  int x, y, width, height;
};
Frame ClientFrame(const Fl_Window& window);
std::string WindowClass(const Fl_Window& window);

// A window's pixels as 0xRRGGBB, row after row.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[y * width + x]; }
  // Whether any pixel in the rectangle has every channel at or below `level`.
  bool AnyDark(int x, int y, int w, int h, int level = 0x40) const;
};
Image Screenshot(const Fl_Window& window);

// A modal message box seen on the screen: its title, texts and the
// captions of its buttons that show.
struct Dialog {
  std::string title;
  std::vector<std::string> texts;
  std::vector<std::string> buttons;
  int ticks_shown = 0;  // timer ticks for which it stayed up unanswered
};

// While it lives, watches for modal boxes: records each one it sees in
// `dialogs` and, once it has stayed up for a few timer ticks, answers it by
// a click on its "OK" button (again, should that click be lost).
class DialogAnswerer {
 public:
  DialogAnswerer();
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  std::vector<Dialog> dialogs;

 private:
  static void Tick(void* self);
  void Look();

  unsigned long current_ = 0;   // X window of the box last seen
  unsigned long answered_ = 0;  // and of the box last clicked
  int ticks_since_answer_ = 0;  // timer ticks since that click
};

}  // namespace desk
