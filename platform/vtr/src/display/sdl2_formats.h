// Between libvtr's pixel layouts and SDL's pixel formats.
#pragma once

#include <SDL.h>

#include <optional>

#include "pixel_layout.h"

namespace vtr::display {

// The layout of an SDL pixel format, when it is one libvtr can write (a
// packed format of 8, 15, 16, 24 or 32 bits; a 4-byte pixel counts as 32
// whatever bits it shows); nullopt for indexed and FourCC formats.
std::optional<PixelLayout> layout_of(Uint32 format);

// The SDL format of a layout; SDL_PIXELFORMAT_UNKNOWN when SDL has none.
Uint32 sdl_format_of(const PixelLayout& layout);

// The texture format for a console: the console's own format when the
// renderer takes it as it is (frames then go to the texture without
// conversion), else the renderer's first format that libvtr can write
// into, else SDL_PIXELFORMAT_RGB888.
Uint32 texture_format(const SDL_RendererInfo& info, const PixelLayout& console);

}  // namespace vtr::display
