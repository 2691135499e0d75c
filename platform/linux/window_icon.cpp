// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/window_icon.h"

#include <SDL.h>

#include <cstring>

#include "window_icon_pixels.h"

namespace brelvank::platform {

WindowIcon::WindowIcon() {
  surface_ =
      SDL_CreateRGBSurfaceWithFormat(0, window_icon_size, window_icon_size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ == nullptr) return;
  // The loop below reads exactly this many bytes, so an icon array of another size stops the
  // build.
  static_assert(sizeof window_icon_pixels == sizeof(std::uint32_t) * window_icon_size * window_icon_size);
  const auto row_bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(window_icon_size);
  auto* rows = static_cast<unsigned char*>(surface_->pixels);
  for (int y = 0; y < window_icon_size; ++y) {
    // Copied row by row because SDL may pad its rows: the target steps by pitch in bytes, the
    // source by whole pixels.
    std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * surface_->pitch,
                window_icon_pixels + static_cast<std::ptrdiff_t>(y) * window_icon_size, row_bytes);
  }
}

// SDL_FreeSurface ignores null, which surface_ is when the constructor failed.
WindowIcon::~WindowIcon() { SDL_FreeSurface(surface_); }

}  // namespace brelvank::platform
