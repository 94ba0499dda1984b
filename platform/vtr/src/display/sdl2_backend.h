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
//
// The class is split by concern: sdl2_backend.cpp starts SDL's video and
// opens and closes consoles, sdl2_present.cpp takes and presents frames,
// sdl2_events.cpp routes SDL's events to the consoles and pumps them. What
// differs per window system is behind sdl2_window_system.h.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/pacing_clock.h"
#include "display/sdl2_pixels.h"
#include "display/sdl2_renderer_choice.h"

namespace vtr::display {

template <auto destroy>
struct SdlDelete {
  template <class T>
  void operator()(T* object) const { destroy(object); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDelete<SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDelete<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDelete<SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDelete<SDL_FreeSurface>>;

// what, then SDL's last error.
std::string sdl_error(const std::string& what);

class Sdl2Backend final : public Backend {
 public:
  Sdl2Backend() { pending_.reserve(64); }
  ~Sdl2Backend() override;

  bool has_display() const override { return true; }
  std::vector<Mode> modes() override;
  bool open(const OpenRequest& request, Events& events, std::string& error) override;
  bool take(const Frame& part) override;
  bool present(const Frame& frame, std::string& error) override;
  void pump(Events& events, int32_t wait_ms) override;
  bool minimised() const override;
  int event_fd() const override;
  bool events_left() const override;
  void drain() override;
  bool switched_away() const override;
  void step_aside() override;
  void close() override;
  void message_box(const std::string& title, const std::string& text) override;

 private:
  // How long a console keeps taking the keyboard focus back, from its first
  // present after opening (the program shows its other windows between the
  // open and its first frames).
  static constexpr Uint64 kKeepFocusMs = 1000;
  // How long a compositor may take to answer an activation request.
  static constexpr Uint64 kActivationWaitMs = 250;
  static constexpr Uint64 kFromFirstPresent = ~Uint64{0};

  static void route(const SDL_Event& event);
  static void route_pending();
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
  void check_gone();
  void check_connection();
  void keep_focus();
  void keep_focus_on_wayland(Uint64 now, bool focused);
  void link();
  void unlink();

  // The open consoles, newest first, linked through next_open_.
  static Sdl2Backend* open_consoles_;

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
  // Another program destroyed the window, or its Wayland compositor went
  // away: nothing is shown any more, and the next pump tells the console
  // why (loss_), once.
  bool gone_ = false;
  std::string loss_;
  // A full screen minimised because the user switched away, until it is
  // restored.
  bool stepped_aside_ = false;
  bool guarding_ = false;      // holds the desktop mode's guard
  bool switched_mode_ = false;  // a full screen that SDL set a display mode for
  // Until then an open console that lacks the keyboard focus takes it back
  // at each present: the program's other windows, shown just after the
  // console, must not keep the keys meant for it.
  Uint64 keep_focus_until_ = 0;
  // On Wayland: when the console asked for the focus it has not had since
  // (0: no request waits).
  Uint64 raise_asked_at_ = 0;
  Sdl2Backend* next_open_ = nullptr;
};

}  // namespace vtr::display
