// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/window_framebuffer.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/linux/window_geometry.h"

namespace brelvank::platform {

namespace {

// Bands of the window as SDL's rectangles; there are never more bands than
// picture rows in each marked area.
struct Rects {
  // Only the first count entries are ever filled; the rest stay uninitialised, so a reader must
  // stop at count.
  std::array<SDL_Rect, surface_height * PictureRowMarks::most_areas> rects;
  int count = 0;
  explicit Rects(std::span<const OutputBand> bands) {
    for (const OutputBand& band : bands.first(std::min(bands.size(), rects.size()))) {
      rects[static_cast<std::size_t>(count++)] = {band.x, band.y, band.width, band.height};
    }
  }
};

}  // namespace

void draw_picture_changes(IndexedScreen& screen, PixelTable& table, SharpScaler& scaler, bool redraw_all,
                          const OutputImage& out, std::vector<OutputBand>& drawn) {
  const IndexedScreen::Changes changes = screen.take();
  // The table is brought up to date before the draws below read it. The colour changes are
  // followed even when redraw_all replaces the marks taken with them.
  screen.follow_colours(table, changes, xrgb_pixel);
  const PictureRowMarks::Marks marks = redraw_all ? IndexedScreen::whole_picture() : changes.marks;
  if (redraw_all) scaler.fill_bars(out);
  drawn.clear();
  for (const PictureRowMarks::Area& area : marks.marked_areas()) {
    const std::span<const OutputBand> bands =
        scaler.draw(screen.memory(), table, out, area.rows, area.columns);
    drawn.insert(drawn.end(), bands.begin(), bands.end());
  }
}

SDL_Surface* WindowFramebuffer::target(SDL_Window* window, bool& new_pixels) {
  // SDL makes a new framebuffer after a resize (or a new screen mode); its
  // pixels are not the picture yet.
  SDL_Surface* const surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return nullptr;
  // The size is compared as well as the address, because a new surface can be allocated where a
  // freed one stood.
  if (surface != framebuffer_ || surface->w != framebuffer_width_ || surface->h != framebuffer_height_) {
    framebuffer_ = surface;
    framebuffer_width_ = surface->w;
    framebuffer_height_ = surface->h;
    // Only ever set here, never cleared, so a caller that passes in true keeps its full redraw.
    new_pixels = true;
  }
  const SDL_PixelFormat& format = *surface->format;
  if (takes_xrgb_pixels({format.BytesPerPixel, format.Rmask, format.Gmask, format.Bmask})) return surface;
  if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
    // With staging_ left null, the next call tries again and sets new_pixels if it succeeds.
    if (staging_ == nullptr) return nullptr;
    new_pixels = true;
  }
  return staging_;
}

void WindowFramebuffer::present_picture(SDL_Window* window, bool redraw_all, bool& send_all, const Draw& draw,
                                        std::vector<OutputBand>& sent) {
  SDL_Surface* const target = this->target(window, redraw_all);
  if (target == nullptr) return;
  // Noted by target() just now: the window's own surface, while target may be staging_.
  SDL_Surface* const surface = framebuffer_;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  // SDL counts pitch in bytes, the scaler in pixels: 2560 bytes are 640 pixels a row.
  const OutputImage out{static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4};
  const std::span<const OutputBand> bands = draw(out, redraw_all);
  // SDL does not allow a blit from a locked surface, so the lock ends before the copying below.
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target == staging_ && redraw_all) {
    SDL_BlitSurface(staging_, nullptr, surface, nullptr);
  } else if (target == staging_) {
    for (const OutputBand& band : bands) {
      SDL_Rect from{band.x, band.y, band.width, band.height};
      // SDL writes the clipped rectangle back into the destination argument, so it gets a copy of
      // its own.
      SDL_Rect to = from;
      SDL_BlitSurface(staging_, &from, surface, &to);
    }
  }

  // With send_all alone the draw was still partial; the framebuffer already holds the rest, so
  // sending all of it is enough.
  const bool whole = redraw_all || send_all;
  send_all = false;
  if (whole) {
    sent.assign(1, {0, 0, surface->w, surface->h});
    SDL_UpdateWindowSurface(window);
    return;
  }
  sent.assign(bands.begin(), bands.end());
  if (sent.empty()) return;
  const Rects rects(sent);
  SDL_UpdateWindowSurfaceRects(window, rects.rects.data(), rects.count);
}

// The grid is drawn whole each time, so what target() reports in new_pixels is not looked at. The
// framebuffer still counts as known afterwards: a picture that follows needs redraw_all, or
// forget() first, to replace all the text.
void WindowFramebuffer::present_text(SDL_Window* window, const TextPicture& picture,
                                     std::vector<OutputBand>& sent) {
  bool new_pixels = true;
  SDL_Surface* const target = this->target(window, new_pixels);
  if (target == nullptr) return;
  SDL_Surface* const surface = framebuffer_;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  picture.show({static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4});
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target == staging_) SDL_BlitSurface(staging_, nullptr, surface, nullptr);
  sent.assign(1, {0, 0, surface->w, surface->h});
  SDL_UpdateWindowSurface(window);
}

// A null framebuffer_ matches no surface, so the next target() reports new pixels. The staging
// surface is kept for reuse.
void WindowFramebuffer::forget() {
  framebuffer_ = nullptr;
  framebuffer_width_ = 0;
  framebuffer_height_ = 0;
}

void WindowFramebuffer::release() {
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  // Nulled so that a later call, such as the destructor's, does not free it again; the window's
  // framebuffer belongs to SDL and is not freed here.
  staging_ = nullptr;
  forget();
}

}  // namespace brelvank::platform
