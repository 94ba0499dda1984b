// The sdl2 backend's frames (see sdl2_backend.h): taking each copy into
// what the display shows from, and presenting it, through a texture or
// through the window's own surface, with the frame kept aside where the
// surface cannot hold it 1:1.
#include "display/sdl2_backend.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "display/sdl2_driver.h"
#include "display/sdl2_placement.h"
#include "display/sdl2_window_system.h"
#include "log.h"

namespace vtr::display {
namespace {

// The display's pixels per window unit for window.
int window_pixel_scale(SDL_Window* window) {
  int width = 0, height = 0, pixels_wide = 0, pixels_high = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_GetWindowSizeInPixels(window, &pixels_wide, &pixels_high);
  return pixel_scale(width, pixels_wide);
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

}  // namespace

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
  // Nothing shows it any more; the console hears of it as a close request.
  if (gone_) return true;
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
  std::optional<WindowSystemErrorTrap> trap;
  if (switched_mode_) trap.emplace(window_.get());
  keep_focus();
  return on_surface_ ? present_surface(error) : present_texture(frame, error);
}

void Sdl2Backend::keep_focus() {
  if (keep_focus_until_ == 0) return;
  const Uint64 now = SDL_GetTicks64();
  if (keep_focus_until_ == kFromFirstPresent) keep_focus_until_ = now + kKeepFocusMs;
  const bool focused = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
  if (video_on_wayland()) keep_focus_on_wayland(now, focused);
  else if (now > keep_focus_until_) keep_focus_until_ = 0;
  else if (!focused && own_window_active(window_.get())) SDL_RaiseWindow(window_.get());
}

// A compositor tells a client nothing of the other windows, and lets it
// take the focus only through its activation protocol, which
// SDL_RaiseWindow asks through where the compositor offers it. A compositor
// that offers none gives the focus to each window it maps, and on top (a
// full screen above the panel): a console still without the focus a while
// after asking is mapped again, once, at a place the compositor chooses.
// A request made in time is seen through, however slow the frames.
void Sdl2Backend::keep_focus_on_wayland(Uint64 now, bool focused) {
  if (raise_asked_at_ == 0) {
    if (now > keep_focus_until_) {
      keep_focus_until_ = 0;
    } else if (!focused) {
      SDL_RaiseWindow(window_.get());
      raise_asked_at_ = now;
    }
  } else if (focused) {
    raise_asked_at_ = 0;
  } else if (now - raise_asked_at_ >= kActivationWaitMs) {
    log::line("note: the compositor did not give the console the keyboard focus when asked: "
              "the console's window is mapped again, which gives it");
    SDL_HideWindow(window_.get());
    SDL_ShowWindow(window_.get());
    keep_focus_until_ = 0;
  }
}

bool Sdl2Backend::take(const Frame& part) {
  if (!window_) return false;
  if (gone_) return true;
  if (!writer_.takes(part.layout)) return false;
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
                            window_pixel_scale(window_.get()), request_.placement);
  if (!covers(to, out_width, out_height)) SDL_RenderClear(renderer);
  if (SDL_RenderCopy(renderer, texture, nullptr, &to) != 0) {
    error = sdl_error("the frame cannot be drawn");
    return false;
  }
  SDL_RenderPresent(renderer);
  return true;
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
              direct_ ? 1 : window_pixel_scale(window_.get()), placement);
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

}  // namespace vtr::display
