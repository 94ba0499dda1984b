// The seam between a console and the display it shows on.
//
// A backend gets plain requests (open a console of this size and format
// with these settings, present these pixels, pump events, close) and knows
// nothing of handles, options texts or the program. Each console owns one
// backend instance, made by name from the table in registry.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pixel_layout.h"

namespace vtr::display {

// One display mode: size, bits per pixel and refresh rate (0 = unknown).
struct Mode {
  int32_t width = 0, height = 0, bits = 0, refresh = 0;
};

enum class PresentPath { direct, secondary };    // window surface / texture
enum class Placement { top_left, centred, stretched };  // larger output area
enum class Cursor { automatic, shown, hidden };  // automatic: shown in a window

// What a console's options ask of the display. The console keeps them
// (within its options) and every open request carries them, so an option
// that a backend acts on is one field here and one line in the option table.
struct ConsoleSettings {
  bool fullscreen = false;
  bool resizable = false;
  bool centred = false;
  bool vsync = true;
  PresentPath windowed_path = PresentPath::secondary;
  PresentPath fullscreen_path = PresentPath::secondary;
  Placement placement = Placement::top_left;
  Cursor cursor = Cursor::automatic;
  int32_t frequency = 0;           // full-screen refresh rate; 0 = current
};

struct OpenRequest : ConsoleSettings {
  std::string title;
  int32_t width = 0, height = 0;   // the console's size
  PixelLayout layout;              // the console's format: frames come in it
};

// A frame in the console's format (a part given to take may come in
// another); rows are pitch bytes apart.
struct Frame {
  const void* pixels = nullptr;
  int32_t width = 0, height = 0, pitch = 0;
  PixelLayout layout;
};

// What a backend tells its console while it pumps events or opens.
class Events {
 public:
  virtual ~Events() = default;
  virtual void key_pressed(int32_t code) = 0;  // a key code as vtr.h defines
  virtual void close_requested() = 0;          // the window's close box
  // The console's window is gone (another program destroyed it, or its
  // Wayland compositor went away): reported once, as an error, and taken
  // as a close request.
  virtual void window_lost(const std::string& why) = 0;
  // A problem that did not stop the call (a fallback the backend took).
  virtual void problem(const std::string& message) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // True when the backend shows things to a user (message boxes too).
  virtual bool has_display() const = 0;
  // The display's own modes, largest first.
  virtual std::vector<Mode> modes() = 0;
  // Opens the console's window or full screen. false: it stays closed and
  // error says why. Fallbacks taken on the way are told to events.problem.
  virtual bool open(const OpenRequest& request, Events& events,
                    std::string& error) = 0;
  // Takes the top-left part.width x part.height pixels of the console's
  // frame as they are copied in, when the backend keeps the frame itself
  // (in what it shows from); false when it does not, and present gets the
  // whole frame instead. A failure to take is told by the next present.
  // The part may come in the layout of the surface copied from: the
  // backend then shows exactly what the part converted to the console's
  // layout would show, or returns false when it cannot, and the console
  // converts the part into its frame and hands that on.
  virtual bool take(const Frame& /*part*/) { return false; }
  // Shows the frame; a backend that took the frame reads only its size and
  // format. false: error says why.
  virtual bool present(const Frame& frame, std::string& error) = 0;
  // Handles pending events without waiting (an uncovered window is
  // repainted with the last frame shown); with wait_ms > 0, waits up to
  // that long for one first.
  virtual void pump(Events& events, int32_t wait_ms) = 0;
  // True while the open console is minimised.
  virtual bool minimised() const = 0;
  // A descriptor that is readable while the open console's window system
  // has events for pump; -1 when there is none, and once the connection it
  // stood for is lost (a dead connection is readable for ever, with
  // nothing for pump).
  virtual int event_fd() const { return -1; }
  // True when events wait that event_fd does not show: read off it already
  // (a repaint's round trips read what comes meanwhile) or taken for
  // another console sharing the connection. The console then makes the
  // event source readable for them.
  virtual bool events_left() const { return false; }
  // Reads and drops what the window system sends a closed console (nothing
  // is kept for it), so that its descriptor goes quiet. Events for other
  // open consoles on the same connection are kept for them.
  virtual void drain() {}
  // True while the open console is a full screen on top that another
  // window has taken the keyboard focus from: the user switched away.
  virtual bool switched_away() const { return false; }
  // That full screen steps aside as full screens do when the user switches
  // away: minimised, the display gets its desktop mode back; it keeps its
  // last frame and comes back in its mode when the user switches back.
  virtual void step_aside() {}
  // Closes the window or full screen; the display gets its mode back.
  virtual void close() = 0;
  // A modal message box; only called when has_display().
  virtual void message_box(const std::string& title, const std::string& text) = 0;
};

// Makes the backend of that name; nullptr and error when there is none or
// it cannot start.
std::unique_ptr<Backend> make_backend(const std::string& name, std::string& error);

}  // namespace vtr::display
