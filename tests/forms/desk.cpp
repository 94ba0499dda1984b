/*
 * Sends a user's input by running xdotool and wmctrl in a shell, and reads the outcome back with
 * Xlib over FLTK's own display connection. Sending input only puts events in the server's queue,
 * so a caller has to run FLTK afterwards, through PumpUntil or Settle, before a widget reacts.
 * Points are computed from the window's live X position, so a window must be shown, and best be
 * managed, before it is clicked or measured. The dialog answerer hangs on an FLTK timeout and
 * therefore works from inside whatever event loop is running, a modal box's own loop included.
 */
#include "desk.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace desk {

int Run(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status != 0) std::fprintf(stderr, "desk: \"%s\" failed (%d)\n", command.c_str(), status);
  return status;
}

// The condition is tested before the clock, so one that already holds returns true without
// handling an event. The short wait also lets conditions be polled that no FLTK event announces,
// such as a window manager's property.
bool PumpUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Fl::wait(0.02);
  }
  return true;
}

void Settle() {
  // Handling events can cause new drawing, which needs another flush and sync, hence more than one
  // round.
  for (int round = 0; round < 3; ++round) {
    Fl::flush();
    XSync(fl_display, False);
    Fl::check();
  }
}

namespace {

Window Root() { return RootWindow(fl_display, fl_screen); }

bool HasProperty(Window window, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(fl_display, name, False);
  const int status = XGetWindowProperty(fl_display, window, atom, 0, 1, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
  if (data) XFree(data);
  // Asking for a property that is absent also succeeds, with type None, so the status alone is not
  // enough.
  return status == Success && type != None;
}

bool Managed(const Fl_Window& window) {
  const Window xid = fl_xid(&window);
  if (!xid) return false;
  // A window can be viewable with no window manager involved; the two properties are what the
  // manager adds once it has framed it.
  XWindowAttributes attributes;
  return XGetWindowAttributes(fl_display, xid, &attributes) &&
         attributes.map_state == IsViewable && HasProperty(xid, "WM_STATE") &&
         HasProperty(xid, "_NET_FRAME_EXTENTS");
}

}  // namespace

bool WaitManaged(const Fl_Window& window) {
  const bool managed = PumpUntil([&] { return Managed(window); });
  Settle();
  return managed;
}

Point OnScreen(const Fl_Widget& widget, int dx, int dy) {
  // FLTK 1.3's as_window() is not const.
  Fl_Window* itself = const_cast<Fl_Widget&>(widget).as_window();
  // A child's x() and y() count from its window, but a window's own count from the screen, so
  // adding those would shift the point twice. The middle of a 75 by 25 button at 317, 267 is 354,
  // 279 in its window.
  const Fl_Window* window = itself ? itself : widget.window();
  const int x = itself ? dx : widget.x() + dx;
  const int y = itself ? dy : widget.y() + dy;
  int root_x = 0, root_y = 0;
  Window child;
  XTranslateCoordinates(fl_display, fl_xid(window), Root(), x, y, &root_x, &root_y, &child);
  return {root_x, root_y};
}

void Click(const Fl_Widget& widget, int dx, int dy) {
  const Point at = OnScreen(widget, dx, dy);
  // The server takes xdotool's move and click in order, so the click lands
  // where the move put the pointer. (--sync would wait 15 s when the pointer
  // is there already.)
  Run("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
}

void ClickCenter(const Fl_Widget& widget) { Click(widget, widget.w() / 2, widget.h() / 2); }

void Key(const std::string& keys) { Run("xdotool key --delay 20 " + keys); }

// The text sits between single quotes in a shell command, so it must not contain one.
void Type(const std::string& text) { Run("xdotool type --delay 20 '" + text + "'"); }

void Activate(const Fl_Window& window) {
  Run("xdotool windowactivate --sync " + std::to_string(fl_xid(&window)));
}

void CloseByWindowManager(const Fl_Window& window) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(fl_xid(&window)));
  Run(std::string("wmctrl -i -c ") + id);
}

Frame ClientFrame(const Fl_Window& window) {
  const Point origin = OnScreen(window);
  Window root;
  int x, y;
  unsigned width = 0, height = 0, border, depth;
  // A window manager's frame is the client's parent, and x and y here are relative to the parent.
  // The position therefore comes from OnScreen, and just the size from this call.
  XGetGeometry(fl_display, fl_xid(&window), &root, &x, &y, &width, &height, &border, &depth);
  return {origin.x, origin.y, static_cast<int>(width), static_cast<int>(height)};
}

std::string WindowClass(const Fl_Window& window) {
  XClassHint hint{};
  if (!XGetClassHint(fl_display, fl_xid(&window), &hint)) return "";
  std::string text = std::string(hint.res_name) + "/" + hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return text;
}

bool Image::AnyDark(int x, int y, int w, int h, int level) const {
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) {
      const std::uint32_t p = At(column, row);
      // The largest channel decides: 0x202040 is dark at level 0x40, while 0x000080 is not. The
      // rectangle must lie within the image, as At checks no bounds.
      const int lightest = std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
      if (lightest <= level) return true;
    }
  }
  return false;
}

Image Screenshot(const Fl_Window& window) {
  Settle();
  Image image;
  image.width = window.w();
  image.height = window.h();
  XImage* shot = XGetImage(fl_display, fl_xid(&window), 0, 0, image.width, image.height,
                           AllPlanes, ZPixmap);
  if (!shot) return {};
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.pixels[y * image.width + x] = XGetPixel(shot, x, y) & 0xFFFFFF;
    }
  }
  XDestroyImage(shot);
  return image;
}

namespace {

constexpr double kTick = 0.05;
constexpr int kTicksBeforeAnswer = 4;
// A click can be lost (the box moved as the window manager placed it): a
// box still up this long after its click is clicked again. By then the
// first click, had it landed, would long have closed the box, so the second
// cannot fall through to the window below.
constexpr int kTicksBeforeAgain = 40;

Fl_Window* ShownModal() {
  for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
    if (window->modal() && window->shown() && window->visible()) return window;
  }
  return nullptr;
}

void Collect(const Fl_Group& group, Dialog& dialog, Fl_Widget*& ok) {
  for (int i = 0; i < group.children(); ++i) {
    Fl_Widget* child = group.child(i);
    if (!child->visible() || !child->label() || !*child->label()) continue;
    // FLTK's boxes draw their sign as a one-letter label.
    const std::string label = child->label();
    if (dynamic_cast<Fl_Button*>(child)) {
      dialog.buttons.push_back(label);
      if (label == "OK") ok = child;
    } else if (label.size() > 1) {
      dialog.texts.push_back(label);
    }
  }
}

}  // namespace

DialogAnswerer::DialogAnswerer() { Fl::add_timeout(kTick, Tick, this); }

// A timeout left pending would call Look on a destroyed object.
DialogAnswerer::~DialogAnswerer() { Fl::remove_timeout(Tick, this); }

void DialogAnswerer::Tick(void* self) {
  static_cast<DialogAnswerer*>(self)->Look();
  Fl::repeat_timeout(kTick, Tick, self);
}

void DialogAnswerer::Look() {
  Fl_Window* modal = ShownModal();
  // FLTK shows every box in the same window, but each showing makes a new
  // X window: that tells one box from the next.
  const unsigned long xid = modal ? fl_xid(modal) : 0;
  if (!xid) return;
  if (xid != current_) {
    current_ = xid;
    Dialog dialog;
    dialog.title = modal->label() ? modal->label() : "";
    dialogs.push_back(dialog);
  }
  Dialog& dialog = dialogs.back();
  // Counting starts at the click, and returning here keeps the waiting time after it out of
  // ticks_shown.
  if (answered_ == xid && ++ticks_since_answer_ < kTicksBeforeAgain) return;
  // The first three ticks return and the fourth goes on. A box not yet managed keeps counting, so
  // ticks_shown can exceed four.
  if (++dialog.ticks_shown < kTicksBeforeAnswer || !Managed(*modal)) return;
  Fl_Widget* ok = nullptr;
  // A second attempt reads the same box again, which would otherwise list its texts twice.
  dialog.texts.clear();
  dialog.buttons.clear();
  Collect(*modal, dialog, ok);
  if (!ok) return;
  answered_ = xid;
  ticks_since_answer_ = 0;
  ClickCenter(*ok);
}

}  // namespace desk
