// The SDL2 backend: consoles in real windows and on full screens.
//
// A console presents through the window's own surface (the direct path:
// the frame is written 1:1 into the window's pixels) or, on the secondary
// path, in a way that can place and scale it: a streaming texture that an
// accelerated SDL renderer draws, or, where OpenGL draws in software (see
// sdl2_renderer_choice.h), the window's own surface again, with SDL's
// nearest-pixel blit where the placement scales. Either way the backend
// keeps the console's frame in what the display shows: each copy into the
// console goes into it once, as it comes, straight from the program's
// surface, converted when the formats differ, and a present only shows it.
// Nothing is allocated per frame. Where no renderer waits for the retrace,
// "synchronized update" keeps the display's pace with a clock.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "display/display.h"
#include "display/pacing_clock.h"
#include "display/sdl2_driver.h"
#include "display/sdl2_message_box.h"
#include "display/sdl2_mode_guard.h"
#include "display/sdl2_pixels.h"
#include "display/sdl2_renderer_choice.h"
#include "formats.h"
#include "log.h"
#include "vtr.h"

namespace vtr::display {
namespace {

template <auto destroy>
struct SdlDelete {
  template <class T>
  void operator()(T* object) const { destroy(object); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDelete<SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDelete<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDelete<SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDelete<SDL_FreeSurface>>;

std::string sdl_error(const std::string& what) { return what + ": " + SDL_GetError(); }

std::string size_text(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// ---------------------------------------------------------------------------
// Pixel formats

// The layout of an SDL pixel format, when it is one libvtr can write.
std::optional<PixelLayout> layout_of(Uint32 format) {
  if (SDL_ISPIXELFORMAT_FOURCC(format) || SDL_ISPIXELFORMAT_INDEXED(format)) return std::nullopt;
  int bits = 0;
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  if (!SDL_PixelFormatEnumToMasks(format, &bits, &red, &green, &blue, &alpha)) return std::nullopt;
  // SDL counts the bits a pixel shows; libvtr counts a 4-byte pixel as 32.
  if (SDL_BYTESPERPIXEL(format) == 4) bits = 32;
  if (!standard_bits(bits)) return std::nullopt;
  return PixelLayout{bits, red, green, blue, alpha};
}

Uint32 sdl_format_of(const PixelLayout& layout) {
  return SDL_MasksToPixelFormatEnum(layout.bits, layout.red, layout.green, layout.blue,
                                    layout.alpha);
}

// The console's own format when the renderer takes it as it is (frames then
// go to the texture without conversion), else the renderer's first format
// that libvtr can write into.
Uint32 texture_format(const SDL_RendererInfo& info, const PixelLayout& console) {
  const Uint32 own = sdl_format_of(console);
  const Uint32* begin = info.texture_formats;
  const Uint32* end = begin + info.num_texture_formats;
  if (own != SDL_PIXELFORMAT_UNKNOWN && std::find(begin, end, own) != end) return own;
  const Uint32* writable = std::find_if(begin, end, [](Uint32 f) { return layout_of(f).has_value(); });
  return writable != end ? *writable : static_cast<Uint32>(SDL_PIXELFORMAT_RGB888);
}

// ---------------------------------------------------------------------------
// Placement

// Where a width x height console goes in an output area. scale is the
// display's whole-number pixel ratio: the nearest placements show each
// console pixel as scale x scale device pixels, or as fewer (at least one)
// when the console would not fit, so that they stay sharp on HiDPI.
SDL_Rect place(int32_t width, int32_t height, int out_width, int out_height, int scale,
               Placement placement) {
  if (placement == Placement::stretched) {
    // The largest rectangle of the console's aspect that fits, centred.
    const int64_t across = static_cast<int64_t>(out_width) * height;
    const int64_t down = static_cast<int64_t>(out_height) * width;
    int w = out_width, h = out_height;
    if (across < down) h = static_cast<int>((2 * across + width) / (2 * width));
    else w = static_cast<int>((2 * down + height) / (2 * height));
    return {(out_width - w) / 2, (out_height - h) / 2, w, h};
  }
  scale = std::clamp(std::min(out_width / width, out_height / height), 1, std::max(1, scale));
  const int w = width * scale, h = height * scale;
  if (placement == Placement::centred) return {(out_width - w) / 2, (out_height - h) / 2, w, h};
  return {0, 0, w, h};
}

bool covers(const SDL_Rect& rect, int out_width, int out_height) {
  return rect.x <= 0 && rect.y <= 0 && rect.x + rect.w >= out_width &&
         rect.y + rect.h >= out_height;
}

// The display's pixels per window unit, whole (1 except on HiDPI displays).
int pixel_scale(SDL_Window* window) {
  int width = 0, height = 0, pixels_wide = 0, pixels_high = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_GetWindowSizeInPixels(window, &pixels_wide, &pixels_high);
  return width > 0 ? std::max(1, pixels_wide / width) : 1;
}

// ---------------------------------------------------------------------------
// Keys

int32_t key_code(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  const bool types = (sym >= ' ' && sym < 127) || sym == SDLK_RETURN || sym == SDLK_ESCAPE ||
                     sym == SDLK_BACKSPACE || sym == SDLK_TAB;
  return types ? sym : VTR_KEY_OTHER + key.scancode;
}

// ---------------------------------------------------------------------------
// Modes

Mode mode_of(const SDL_DisplayMode& mode) {
  return {mode.w, mode.h, static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate};
}

std::vector<SDL_DisplayMode> display_modes() {
  std::vector<SDL_DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(mode);
  }
  return modes;
}

// The full-screen mode nearest a width x height console: the smallest that
// holds it, at the refresh rate nearest the asked one (0: the desktop's).
std::optional<SDL_DisplayMode> fullscreen_mode(int32_t width, int32_t height, int32_t frequency) {
  SDL_DisplayMode desktop{};
  if (frequency == 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0) frequency = desktop.refresh_rate;
  std::optional<SDL_DisplayMode> best;
  const auto area = [](const SDL_DisplayMode& m) { return static_cast<int64_t>(m.w) * m.h; };
  const auto off = [frequency](const SDL_DisplayMode& m) { return std::abs(m.refresh_rate - frequency); };
  for (const SDL_DisplayMode& mode : display_modes()) {
    if (mode.w < width || mode.h < height) continue;
    if (!best || area(mode) < area(*best) || (area(mode) == area(*best) && off(mode) < off(*best)))
      best = mode;
  }
  return best;
}

// True when mode is not the display's desktop mode: showing a full screen in
// it switches the display.
bool changes_desktop(const SDL_DisplayMode& mode) {
  SDL_DisplayMode desktop{};
  return SDL_GetDesktopDisplayMode(0, &desktop) != 0 || mode.w != desktop.w ||
         mode.h != desktop.h || mode.refresh_rate != desktop.refresh_rate;
}

// ---------------------------------------------------------------------------
// The window system

std::optional<SDL_SysWMinfo> window_system(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return std::nullopt;
  return info;
}

// SDL gives every X window a position of its own, centred when none is
// asked; without the position hints the window manager places it instead.
void let_window_manager_place(SDL_Window* window) {
  const std::optional<SDL_SysWMinfo> info = window_system(window);
  if (!info || info->subsystem != SDL_SYSWM_X11) return;
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  if (hints && XGetWMNormalHints(info->info.x11.display, info->info.x11.window, hints, &supplied)) {
    hints->flags &= ~(USPosition | PPosition);
    XSetWMNormalHints(info->info.x11.display, info->info.x11.window, hints);
  }
  XFree(hints);
}

// Ignores the X errors of the requests made on display while it lives, for
// windows that may be gone. The errors of earlier requests still go to the
// handler that was in place, and those of these requests to no other.
class IgnoredXErrors {
 public:
  explicit IgnoredXErrors(Display* display) : display_(display) {
    XSync(display_, False);
    previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~IgnoredXErrors() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  IgnoredXErrors(const IgnoredXErrors&) = delete;
  IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

 private:
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

// One 32-bit value of a window's property (a window or a cardinal); 0 when
// it has none.
unsigned long property_value(Display* display, Window window, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, type,
                         &actual, &format, &count, &after, &data) == Success &&
      data && count == 1 && format == 32)
    value = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return value;
}

// True when the window manager's active window is another of this
// program's windows (it carries the program's process id): not when the
// user turned to another program or minimised the console.
bool own_window_active(SDL_Window* window) {
  const std::optional<SDL_SysWMinfo> info = window_system(window);
  if (!info || info->subsystem != SDL_SYSWM_X11) return false;
  Display* display = info->info.x11.display;
  const Window active =
      property_value(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (!active || active == info->info.x11.window) return false;
  // The active window may be gone by now: its error is no one else's.
  const IgnoredXErrors ignored(display);
  return property_value(display, active, "_NET_WM_PID", XA_CARDINAL) ==
         static_cast<unsigned long>(getpid());
}

// While it lives, a console's window, its renderer and its texture can be
// destroyed even when another X client destroyed the X window already
// (nothing stops one). SDL, hiding a shown window before it destroys it,
// then waits for an UnmapNotify about it that no longer comes (the one the
// other client's destroy sent, if any, went with an earlier pump), and the
// close would hang for ever. Handing SDL's connection that event first lets
// SDL go on, whatever SDL believes of the window; should SDL not wait after
// all, the event is taken back out once the window is destroyed. SDL's
// requests on a window that is gone fail: their errors are expected, and
// ignored even for a window that goes while SDL destroys it.
class WindowTeardown {
 public:
  explicit WindowTeardown(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = window_system(window);
    if (!info || info->subsystem != SDL_SYSWM_X11) return;
    display_ = info->info.x11.display;
    x_window_ = info->info.x11.window;
    ignored_.emplace(display_);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, x_window_, &attributes)) return;
    gone_ = true;
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = display_;
    unmapped.xunmap.event = x_window_;
    unmapped.xunmap.window = x_window_;
    XPutBackEvent(display_, &unmapped);
  }
  ~WindowTeardown() {
    if (!gone_) return;
    XEvent left;
    while (XCheckIfEvent(display_, &left, unmaps, reinterpret_cast<XPointer>(&x_window_))) {
    }
  }
  WindowTeardown(const WindowTeardown&) = delete;
  WindowTeardown& operator=(const WindowTeardown&) = delete;

 private:
  static Bool unmaps(Display*, XEvent* event, XPointer window) {
    return event->type == UnmapNotify &&
           event->xunmap.window == *reinterpret_cast<const Window*>(window);
  }

  Display* display_ = nullptr;
  Window x_window_ = 0;
  bool gone_ = false;
  std::optional<IgnoredXErrors> ignored_;
};

// ---------------------------------------------------------------------------
// SDL's video subsystem and event queue, shared by every console

class Sdl2Backend;
int video_users = 0;
Sdl2Backend* open_consoles = nullptr;  // linked through next_open_
void close_open_consoles();

// What the log says of the driver the consoles run on.
std::string video_note;

bool start_video_driver(std::string& error) {
  for (const VideoDriver& driver : video_drivers()) {
    apply_video_hints(driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      video_note = std::string("video on ") + SDL_GetCurrentVideoDriver() + ": " + driver.reason;
      return true;
    }
    error = sdl_error("SDL video cannot start");
  }
  return false;
}

bool start_video(std::string& error) {
  if (video_users == 0) {
    // The program keeps its own SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A full screen stays up while the program's other windows take focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!start_video_driver(error)) return false;
    // A program that exits with a full screen up still gets its desktop back.
    static const bool closes_at_exit = std::atexit(close_open_consoles) == 0;
    (void)closes_at_exit;
  }
  ++video_users;
  return true;
}

void stop_video() {
  if (--video_users > 0) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// How long a console keeps taking the keyboard focus back, from its first
// present after opening (the program shows its other windows between the
// open and its first frames).
constexpr Uint64 kKeepFocusMs = 1000;
constexpr Uint64 kFromFirstPresent = ~Uint64{0};

class Sdl2Backend final : public Backend {
 public:
  Sdl2Backend() { pending_.reserve(64); }
  ~Sdl2Backend() override {
    close();
    stop_video();
  }

  bool has_display() const override { return true; }
  std::vector<Mode> modes() override;
  bool open(const OpenRequest& request, Events& events, std::string& error) override;
  bool take(const Frame& part) override;
  bool present(const Frame& frame, std::string& error) override;
  void pump(Events& events, int32_t wait_ms) override;
  bool minimised() const override;
  int event_fd() const override;
  void close() override;
  void message_box(const std::string& title, const std::string& text) override;

 private:
  static void route(const SDL_Event& event);
  static Sdl2Backend* owner_of(Uint32 window_id);

  bool create_window(Events& events, std::string& error);
  bool start_renderer(const RendererChoice& choice, std::string& error);
  bool start_surface(const RendererChoice& choice, std::string& error);
  void start_clock();
  bool upload(const Frame& part, std::string& error);
  bool write_to_surface(const Frame& part, std::string& error);
  bool settle_surface(std::string& error, bool again = false);
  bool keep_aside();
  void show_aside();
  bool present_texture(const Frame& frame, std::string& error);
  bool present_surface(std::string& error);
  bool present_shown(const Frame& frame, std::string& error);
  void repaint();
  void keep_focus();
  void link();
  void unlink();

  OpenRequest request_;
  bool direct_ = false;         // the direct path
  bool on_surface_ = false;     // the window's surface shows the frame (direct or software)
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  PixelLayout screen_layout_;  // the texture's or the window surface's
  PixelWriter writer_;         // from the console's layout into it
  std::string take_error_;     // why the last take failed, until a present tells it
  Uint32 window_id_ = 0;
  // "synchronized update" where the renderer does not wait for the retrace.
  bool clock_paces_ = false;
  PacingClock clock_;
  // On the window's surface the frame is kept in it at its place there
  // (at_) while that is 1:1 and inside (fits_); else aside, in the window's
  // format, and each present shows the part that fits or scales it there.
  SDL_Surface* surface_ = nullptr;
  int surface_width_ = 0, surface_height_ = 0;  // the window's, in pixels, for surface_
  SDL_Rect at_{};
  bool fits_ = false;
  SurfacePtr aside_;
  // Key codes that reached this console's window, VTR_KEY_CLOSE for the
  // close box, until its next pump hands them on.
  std::vector<int32_t> pending_;
  bool exposed_ = false;       // uncovered since its last repaint
  bool guarding_ = false;      // holds the desktop mode's guard
  bool switched_mode_ = false;  // a full screen that SDL set a display mode for
  // Until then an open console that lacks the keyboard focus takes it back
  // at each present: the program's other windows, shown just after the
  // console, must not keep the keys meant for it.
  Uint64 keep_focus_until_ = 0;
  Sdl2Backend* next_open_ = nullptr;
};

void close_open_consoles() {
  while (open_consoles) open_consoles->close();
}

std::vector<Mode> Sdl2Backend::modes() {
  std::vector<Mode> modes;
  for (const SDL_DisplayMode& mode : display_modes()) modes.push_back(mode_of(mode));
  const auto larger = [](const Mode& a, const Mode& b) {
    const int64_t area_a = static_cast<int64_t>(a.width) * a.height;
    const int64_t area_b = static_cast<int64_t>(b.width) * b.height;
    if (area_a != area_b) return area_a > area_b;
    if (a.width != b.width) return a.width > b.width;
    if (a.bits != b.bits) return a.bits > b.bits;
    return a.refresh > b.refresh;
  };
  // One entry per size and depth, at its highest refresh rate.
  const auto same = [](const Mode& a, const Mode& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
  };
  std::stable_sort(modes.begin(), modes.end(), larger);
  modes.erase(std::unique(modes.begin(), modes.end(), same), modes.end());
  return modes;
}

bool Sdl2Backend::open(const OpenRequest& request, Events& events, std::string& error) {
  close();
  request_ = request;
  direct_ =
      (request.fullscreen ? request.fullscreen_path : request.windowed_path) == PresentPath::direct;
  const RendererChoice choice = direct_ ? RendererChoice{} : choose_renderer();
  on_surface_ = direct_ || choice.software;
  if (!create_window(events, error)) {
    close();
    return false;
  }
  const bool cursor = request.cursor == Cursor::shown ||
                      (request.cursor == Cursor::automatic && !request.fullscreen);
  SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
  if (!request_.centred && !request_.fullscreen) let_window_manager_place(window_.get());
  SDL_ShowWindow(window_.get());
  // The keys typed next are meant for the console: it goes on top and takes
  // the keyboard focus, and takes it back for a while (see keep_focus).
  SDL_RaiseWindow(window_.get());
  keep_focus_until_ = kFromFirstPresent;
  bool started = on_surface_ ? start_surface(choice, error) : start_renderer(choice, error);
  if (!started && on_surface_ && !direct_) {
    // No window surface to draw into after all: SDL's renderer draws instead.
    log::line("note: " + error);
    on_surface_ = false;
    error.clear();
    started = start_renderer({false, "the window has no surface of its own"}, error);
  }
  if (!started) {
    close();
    return false;
  }
  link();
  log::line("note: " + video_note);
  return true;
}

bool Sdl2Backend::create_window(Events& events, std::string& error) {
  std::optional<SDL_DisplayMode> mode;
  if (request_.fullscreen) {
    mode = fullscreen_mode(request_.width, request_.height, request_.frequency);
    if (!mode) {
      error = "fullscreen output: the display has no mode of " +
              size_text(request_.width, request_.height) + " or larger";
      return false;
    }
  }
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (request_.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // A full screen stays above the program's other windows.
  if (mode) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  const int position = request_.centred ? SDL_WINDOWPOS_CENTERED : SDL_WINDOWPOS_UNDEFINED;
  window_.reset(SDL_CreateWindow(request_.title.c_str(), position, position, request_.width,
                                 request_.height, flags));
  if (!window_) {
    error = sdl_error("the console's window cannot be created");
    return false;
  }
  window_id_ = SDL_GetWindowID(window_.get());
  // The mode switch itself happens when the window is shown. A compositor
  // keeps its output's mode (SDL would only scale the window to fake one):
  // there a full screen is the whole output, and the placement fills it.
  if (mode && video_on_wayland()) {
    if (SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      error = sdl_error("fullscreen output is refused");
      return false;
    }
    return true;
  }
  // On X the guard must hold the desktop's configuration before the switch.
  std::string unguarded;
  if (mode && changes_desktop(*mode)) {
    guarding_ = hold_desktop_mode(unguarded);
    if (!guarding_) events.problem(unguarded + "; the full screen opens without it");
  }
  if (mode && (SDL_SetWindowDisplayMode(window_.get(), &*mode) != 0 ||
               SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN) != 0)) {
    error = sdl_error("fullscreen output at " + size_text(mode->w, mode->h) + " is refused");
    return false;
  }
  switched_mode_ = mode.has_value();
  return true;
}

bool Sdl2Backend::start_renderer(const RendererChoice& choice, std::string& error) {
  // A compositor shows only whole frames, and sends a hidden window no frame
  // callbacks, on which a renderer's vsync waits (SDL gives up after about
  // 170 ms a frame): on Wayland the clock paces instead.
  const bool renderer_syncs = request_.vsync && !video_on_wayland();
  const Uint32 flags = renderer_syncs ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0) {
    error = sdl_error("the console's renderer cannot be created");
    return false;
  }
  log::line(std::string("note: the console draws with SDL's ") + info.name + " renderer: " +
            choice.reason);
  clock_paces_ = request_.vsync && !renderer_waits_for_retrace(info);
  // SDL's software renderer (asked for by name) blits the texture into the
  // window's pixels: in the window's own format that blit is a plain copy.
  const Uint32 window_format = SDL_GetWindowPixelFormat(window_.get());
  const Uint32 format = std::strcmp(info.name, "software") == 0 && layout_of(window_format)
                            ? window_format
                            : texture_format(info, request_.layout);
  texture_.reset(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STREAMING,
                                   request_.width, request_.height));
  if (!texture_) {
    error = sdl_error("the console's texture of " + size_text(request_.width, request_.height) +
                      " cannot be created");
    return false;
  }
  screen_layout_ = *layout_of(format);
  writer_ = PixelWriter(request_.layout, screen_layout_);
  // Frames replace what is shown; an alpha byte, if any, is not transparency.
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_.get());
  SDL_RenderPresent(renderer_.get());
  start_clock();
  return true;
}

// At the refresh rate of the window's display mode (the full screen's, once
// it is up); PacingClock's default where SDL does not know it.
void Sdl2Backend::start_clock() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  const int hertz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  clock_.start(hertz);
}

bool Sdl2Backend::start_surface(const RendererChoice& choice, std::string& error) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface) {
    error = sdl_error("the console's window surface cannot be had");
    return false;
  }
  const std::optional<PixelLayout> layout = layout_of(surface->format->format);
  if (!layout) {
    error = std::string("the window's pixel format ") +
            SDL_GetPixelFormatName(surface->format->format) + " is not one libvtr can write";
    return false;
  }
  screen_layout_ = *layout;
  writer_ = PixelWriter(request_.layout, screen_layout_);
  log::line(direct_ ? std::string("note: the console writes the window's own pixels")
                    : "note: the console draws in software into the window's own pixels: " +
                          choice.reason);
  // The window's pixels are shown as they are written, without a retrace.
  clock_paces_ = request_.vsync;
  start_clock();
  return settle_surface(error);
}

bool Sdl2Backend::present(const Frame& frame, std::string& error) {
  if (!window_) {
    error = "the console is not open";
    return false;
  }
  if (frame.width != request_.width || frame.height != request_.height ||
      !(frame.layout == request_.layout)) {
    error = "the frame is not the console's size and format";
    return false;
  }
  if (!take_error_.empty()) {
    error = take_error_;
    take_error_.clear();
    return false;
  }
  if (!present_shown(frame, error)) return false;
  if (clock_paces_) {
    clock_.wait();
  } else if (request_.vsync && clock_.ran_ahead()) {
    log::line("note: the renderer does not wait for the retrace: a clock paces the console");
    clock_paces_ = true;
  }
  return true;
}

// Only the program's own windows lose the focus to the console: a console
// that the user minimised or left for another program is left so.
// On a full screen that it set a display mode for (even one of the
// desktop's size), SDL answers the first X error by setting the desktop
// mode again from inside its error handler, where its requests wait for
// ever on the connection the error came on. A present to a window that
// another X client destroyed fails that way, so a present there ignores its
// X errors: two round trips more a frame, on such full screens only.
bool Sdl2Backend::present_shown(const Frame& frame, std::string& error) {
  const std::optional<SDL_SysWMinfo> info =
      switched_mode_ ? window_system(window_.get()) : std::nullopt;
  std::optional<IgnoredXErrors> ignored;
  if (info && info->subsystem == SDL_SYSWM_X11) ignored.emplace(info->info.x11.display);
  keep_focus();
  return on_surface_ ? present_surface(error) : present_texture(frame, error);
}

void Sdl2Backend::keep_focus() {
  if (keep_focus_until_ == 0) return;
  if (keep_focus_until_ == kFromFirstPresent) keep_focus_until_ = SDL_GetTicks64() + kKeepFocusMs;
  if (SDL_GetTicks64() > keep_focus_until_) keep_focus_until_ = 0;
  else if (!(SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) &&
           own_window_active(window_.get()))
    SDL_RaiseWindow(window_.get());
}

bool Sdl2Backend::take(const Frame& part) {
  if (!window_ || !writer_.takes(part.layout)) return false;
  std::string error;
  const bool taken = on_surface_ ? write_to_surface(part, error) : upload(part, error);
  if (!taken && take_error_.empty()) take_error_ = error;
  return true;
}

bool Sdl2Backend::upload(const Frame& part, std::string& error) {
  if (part.width <= 0 || part.height <= 0) return true;
  SDL_Texture* texture = texture_.get();
  const SDL_Rect rect{0, 0, part.width, part.height};
  if (part.layout == request_.layout && part.layout == screen_layout_) {
    if (SDL_UpdateTexture(texture, &rect, part.pixels, part.pitch) != 0) {
      error = sdl_error("the frame cannot be sent to the texture");
      return false;
    }
    return true;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, &rect, &pixels, &pitch) != 0) {
    error = sdl_error("the console's texture cannot be locked");
    return false;
  }
  writer_.write(part.layout, part.pixels, part.pitch, pixels, pitch, part.width, part.height);
  SDL_UnlockTexture(texture);
  return true;
}

bool Sdl2Backend::present_texture(const Frame& frame, std::string& error) {
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* texture = texture_.get();
  int out_width = 0, out_height = 0;
  SDL_GetRendererOutputSize(renderer, &out_width, &out_height);
  const SDL_Rect to = place(frame.width, frame.height, out_width, out_height,
                            pixel_scale(window_.get()), request_.placement);
  if (!covers(to, out_width, out_height)) SDL_RenderClear(renderer);
  if (SDL_RenderCopy(renderer, texture, nullptr, &to) != 0) {
    error = sdl_error("the frame cannot be drawn");
    return false;
  }
  SDL_RenderPresent(renderer);
  return true;
}

// The rows of a width x height block of bytes-per-pixel pixels.
void copy_rows(const uint8_t* from, int from_pitch, uint8_t* to, int to_pitch, int width,
               int height, int bytes) {
  for (int y = 0; y < height; ++y)
    std::memcpy(to + static_cast<ptrdiff_t>(y) * to_pitch,
                from + static_cast<ptrdiff_t>(y) * from_pitch, static_cast<size_t>(width) * bytes);
}

uint8_t* pixel_at(SDL_Surface* surface, int x, int y) {
  return static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch +
         x * surface->format->BytesPerPixel;
}

bool Sdl2Backend::write_to_surface(const Frame& part, std::string& error) {
  if (!settle_surface(error)) return false;
  if (part.width <= 0 || part.height <= 0) return true;
  SDL_Surface* to = fits_ ? surface_ : aside_.get();
  writer_.write(part.layout, part.pixels, part.pitch,
                fits_ ? pixel_at(to, at_.x, at_.y) : to->pixels, to->pitch, part.width,
                part.height);
  return true;
}

// Gets the window's surface again when the window's size has changed, or
// when SDL has dropped it anyway (again), carrying the frame over: the old
// surface's pixels live until SDL makes the new one, so the frame is set
// aside first.
bool Sdl2Backend::settle_surface(std::string& error, bool again) {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
  if (surface_ && !again && width == surface_width_ && height == surface_height_) return true;
  if (surface_ && fits_ && !keep_aside()) {
    error = sdl_error("the console's frame cannot be kept over a resize");
    return false;
  }
  surface_ = SDL_GetWindowSurface(window_.get());
  if (!surface_) {
    error = sdl_error("the console's window surface cannot be had");
    return false;
  }
  surface_width_ = width;
  surface_height_ = height;
  SDL_FillRect(surface_, nullptr, 0);
  // The direct path cannot scale: a stretched placement shows 1:1, centred.
  const bool stretched = request_.placement == Placement::stretched;
  const Placement placement = direct_ && stretched ? Placement::centred : request_.placement;
  at_ = place(request_.width, request_.height, surface_->w, surface_->h,
              direct_ ? 1 : pixel_scale(window_.get()), placement);
  fits_ = at_.w == request_.width && at_.h == request_.height && at_.x >= 0 && at_.y >= 0 &&
          at_.x + at_.w <= surface_->w && at_.y + at_.h <= surface_->h;
  if (!aside_ && !fits_ && !keep_aside()) {
    error = sdl_error("no memory for the console's frame");
    return false;
  }
  if (aside_) show_aside();
  // Once the frame is back in the window's pixels, they keep it.
  if (fits_) aside_.reset();
  return true;
}

// Copies the frame from the window's surface into aside_ (made on first
// use, black); false when there is no memory for it.
bool Sdl2Backend::keep_aside() {
  if (!aside_) {
    aside_.reset(SDL_CreateRGBSurfaceWithFormat(0, request_.width, request_.height, 0,
                                                surface_->format->format));
    if (!aside_) return false;
    SDL_SetSurfaceBlendMode(aside_.get(), SDL_BLENDMODE_NONE);
  }
  if (fits_)
    copy_rows(pixel_at(surface_, at_.x, at_.y), surface_->pitch,
              static_cast<uint8_t*>(aside_->pixels), aside_->pitch, request_.width,
              request_.height, screen_layout_.bytes());
  return true;
}

// Shows the frame kept aside at its place: the part inside the surface when
// 1:1, else scaled to the nearest pixel.
void Sdl2Backend::show_aside() {
  if (at_.w != request_.width || at_.h != request_.height) {
    SDL_Rect to = at_;
    SDL_BlitScaled(aside_.get(), nullptr, surface_, &to);
    return;
  }
  const int from_x = std::max(0, -at_.x), from_y = std::max(0, -at_.y);
  const int to_x = std::max(0, at_.x), to_y = std::max(0, at_.y);
  const int width = std::min(request_.width - from_x, surface_->w - to_x);
  const int height = std::min(request_.height - from_y, surface_->h - to_y);
  if (width <= 0 || height <= 0) return;
  copy_rows(pixel_at(aside_.get(), from_x, from_y), aside_->pitch, pixel_at(surface_, to_x, to_y),
            surface_->pitch, width, height, screen_layout_.bytes());
}

bool Sdl2Backend::present_surface(std::string& error) {
  if (!settle_surface(error)) return false;
  if (!fits_) show_aside();
  if (SDL_UpdateWindowSurface(window_.get()) == 0) return true;
  // SDL drops the surface on a full-screen change even when the size stays.
  if (!settle_surface(error, true)) return false;
  if (SDL_UpdateWindowSurface(window_.get()) == 0) return true;
  error = sdl_error("the window cannot be updated");
  return false;
}

Sdl2Backend* Sdl2Backend::owner_of(Uint32 window_id) {
  for (Sdl2Backend* console = open_consoles; console; console = console->next_open_)
    if (console->window_id_ == window_id) return console;
  return nullptr;
}

// Hands one SDL event to the open console whose window it concerns, so that
// no console's pump loses another console's keys.
void Sdl2Backend::route(const SDL_Event& event) {
  Sdl2Backend* owner = nullptr;
  int32_t code = 0;
  if (event.type == SDL_KEYDOWN) {
    // SDL names no window for a key that comes before it has taken in the
    // window's focus (it waits a moment for that); the X server sends SDL
    // only the keys of its own windows, so it is the newest console's.
    owner = event.key.windowID ? owner_of(event.key.windowID) : open_consoles;
    code = key_code(event.key.keysym);
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
    owner = owner_of(event.window.windowID);
    code = VTR_KEY_CLOSE;
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
    if (Sdl2Backend* uncovered = owner_of(event.window.windowID)) uncovered->exposed_ = true;
  }
  if (owner) owner->pending_.push_back(code);
}

void Sdl2Backend::pump(Events& events, int32_t wait_ms) {
  SDL_Event event;
  if (wait_ms > 0 && pending_.empty() && SDL_WaitEventTimeout(&event, wait_ms)) route(event);
  while (SDL_PollEvent(&event)) route(event);
  if (exposed_) repaint();
  for (const int32_t code : pending_) {
    if (code == VTR_KEY_CLOSE) events.close_requested();
    else events.key_pressed(code);
  }
  pending_.clear();
}

// Shows the last frame again in an uncovered window, from what the display
// shows it from (the texture, or the window's pixels as the present keeps
// them); no pacing. A failure here shows at the next present.
void Sdl2Backend::repaint() {
  exposed_ = false;
  if (!take_error_.empty()) return;
  std::string ignored;
  if (on_surface_) present_surface(ignored);
  else present_texture({nullptr, request_.width, request_.height, 0, request_.layout}, ignored);
}

int Sdl2Backend::event_fd() const {
  const std::optional<SDL_SysWMinfo> info = window_ ? window_system(window_.get()) : std::nullopt;
  return info && info->subsystem == SDL_SYSWM_X11 ? ConnectionNumber(info->info.x11.display) : -1;
}

bool Sdl2Backend::minimised() const {
  return window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) != 0;
}

void Sdl2Backend::close() {
  if (!window_) return;
  unlink();
  {
    const WindowTeardown teardown(window_.get());
    texture_.reset();
    renderer_.reset();
    window_.reset();  // a full screen gives the display its desktop mode back
  }
  if (guarding_) release_desktop_mode();
  guarding_ = false;
  switched_mode_ = false;
  window_id_ = 0;
  surface_ = nullptr;
  aside_.reset();
  clock_paces_ = false;
  take_error_.clear();
  pending_.clear();
  exposed_ = false;
  keep_focus_until_ = 0;
  SDL_ShowCursor(SDL_ENABLE);
}

void Sdl2Backend::message_box(const std::string& title, const std::string& text) {
  show_message_box(title, text, window_.get());
}

void Sdl2Backend::link() {
  next_open_ = open_consoles;
  open_consoles = this;
}

void Sdl2Backend::unlink() {
  for (Sdl2Backend** at = &open_consoles; *at; at = &(*at)->next_open_) {
    if (*at == this) {
      *at = next_open_;
      break;
    }
  }
  next_open_ = nullptr;
}

}  // namespace

std::unique_ptr<Backend> make_sdl2_backend(std::string& error) {
  if (!start_video(error)) return nullptr;
  return std::make_unique<Sdl2Backend>();
}

}  // namespace vtr::display
