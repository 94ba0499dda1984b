// Starts SDL's video for the sdl2 backend (see sdl2_backend.h), and opens
// and closes its consoles.
#include "display/sdl2_backend.h"

#include <cstring>
#include <optional>

#include "display/sdl2_driver.h"
#include "display/sdl2_formats.h"
#include "display/sdl2_message_box.h"
#include "display/sdl2_mode_guard.h"
#include "display/sdl2_modes.h"
#include "display/sdl2_wayland_connection.h"
#include "display/sdl2_window_system.h"
#include "log.h"

namespace vtr::display {
namespace {

// ---------------------------------------------------------------------------
// SDL's video subsystem, shared by every console

int video_users = 0;

// What the log says of the driver the consoles run on.
std::string video_note;

bool start_video_driver(std::string& error) {
  for (const VideoDriver& driver : video_drivers()) {
    apply_video_hints(driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      video_note = std::string("video on ") + SDL_GetCurrentVideoDriver() + ": " + driver.reason;
      return true;
    }
    error = sdl_error(driver.name.empty() ? std::string("SDL video cannot start")
                                          : "SDL video cannot start on " + driver.name + " (" +
                                                driver.reason + ")");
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
  }
  ++video_users;
  return true;
}

void stop_video() {
  if (--video_users > 0) return;
  renderer_chooser().settle();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// ---------------------------------------------------------------------------
// The display's modes

std::vector<SDL_DisplayMode> display_modes() {
  std::vector<SDL_DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(mode);
  }
  return modes;
}

std::optional<SDL_DisplayMode> desktop_mode() {
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return std::nullopt;
  return desktop;
}

std::string size_text(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

std::string sdl_error(const std::string& what) { return what + ": " + SDL_GetError(); }

// ---------------------------------------------------------------------------
// Opening and closing a console

Sdl2Backend* Sdl2Backend::open_consoles_ = nullptr;

Sdl2Backend::~Sdl2Backend() {
  close();
  stop_video();
}

std::vector<Mode> Sdl2Backend::modes() { return offered_modes(display_modes()); }

bool Sdl2Backend::open(const OpenRequest& request, Events& events, std::string& error) {
  close();
  request_ = request;
  direct_ =
      (request.fullscreen ? request.fullscreen_path : request.windowed_path) == PresentPath::direct;
  const RendererChoice choice = direct_ ? RendererChoice{} : renderer_chooser().choose();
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
  // Showing the full screen set its mode.
  if (guarding_) desktop_mode_switched();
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
    mode = fullscreen_mode(display_modes(), desktop_mode(), request_.width, request_.height,
                           request_.frequency);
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
  if (mode && changes_desktop(*mode, desktop_mode())) {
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

int Sdl2Backend::event_fd() const {
  if (!video_on_wayland()) return event_descriptor(window_.get());
  if (!wayland_connection_lost(window_.get()).empty()) return -1;
  return wayland_descriptor(window_.get());
}

bool Sdl2Backend::minimised() const {
  return window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) != 0;
}

void Sdl2Backend::close() {
  if (!window_) return;
  unlink();
  destroy_window(window_.get(), [this] {
    texture_.reset();
    renderer_.reset();
    window_.reset();  // a full screen gives the display its desktop mode back
  });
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
  gone_ = stepped_aside_ = false;
  loss_.clear();
  keep_focus_until_ = 0;
  raise_asked_at_ = 0;
  SDL_ShowCursor(SDL_ENABLE);
}

void Sdl2Backend::message_box(const std::string& title, const std::string& text) {
  // A box cannot stand over a window that is gone.
  show_message_box(title, text, gone_ ? nullptr : window_.get());
}

void Sdl2Backend::link() {
  next_open_ = open_consoles_;
  open_consoles_ = this;
}

void Sdl2Backend::unlink() {
  for (Sdl2Backend** at = &open_consoles_; *at; at = &(*at)->next_open_) {
    if (*at == this) {
      *at = next_open_;
      break;
    }
  }
  next_open_ = nullptr;
}

std::unique_ptr<Backend> make_sdl2_backend(std::string& error) {
  if (!start_video(error)) return nullptr;
  // The console opens later (the program's user presses Start): whatever
  // the secondary path needs to know of the machine is found out meanwhile.
  renderer_chooser().prepare();
  return std::make_unique<Sdl2Backend>();
}

}  // namespace vtr::display
