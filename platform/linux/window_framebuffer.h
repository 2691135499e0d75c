// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The picture written straight into an SDL window's framebuffer, for every
// window that shows the screen: the sharp scaler's bands drawn where they
// changed and only those sent on, or the text screen drawn and sent whole.
// A framebuffer that takes other pixels than XRGB8888 is drawn through a
// surface of those and copied.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/indexed_screen.h"
#include "platform/sharp_scaler.h"
#include "platform/text_picture.h"

struct SDL_Window;
struct SDL_Surface;

namespace brelvank::platform {

// The picture's changes since the last present (all of it, bars and all,
// when redraw_all) scaled into out; the bands drawn are left in drawn.
void draw_picture_changes(IndexedScreen& screen, PixelTable& table, SharpScaler& scaler, bool redraw_all,
                          const OutputImage& out, std::vector<OutputBand>& drawn);

class WindowFramebuffer {
 public:
  WindowFramebuffer() = default;
  ~WindowFramebuffer() { release(); }
  WindowFramebuffer(const WindowFramebuffer&) = delete;
  WindowFramebuffer& operator=(const WindowFramebuffer&) = delete;

  // Draws into out, all of it when redraw_all; answers the bands it drew.
  using Draw = std::function<std::span<const OutputBand>(const OutputImage& out, bool redraw_all)>;
  // The picture drawn into the window's framebuffer, all of it when its
  // pixels are new, and sent: the bands drawn, or the whole window when
  // redraw_all or send_all (which is cleared then). sent is what went; both
  // are left as they were when the window has no framebuffer to draw in.
  void present_picture(SDL_Window* window, bool redraw_all, bool& send_all, const Draw& draw,
                       std::vector<OutputBand>& sent);
  // The text screen's picture drawn and sent whole, sent set to it.
  void present_text(SDL_Window* window, const TextPicture& picture, std::vector<OutputBand>& sent);

  // The framebuffer of the last present is no longer known to be the picture.
  void forget();
  // And the copying surface freed as well, before the window goes.
  void release();

 private:
  // The pixels to draw in: the window's framebuffer, or the surface to copy
  // from; new_pixels set when they are not the last picture.
  SDL_Surface* target(SDL_Window* window, bool& new_pixels);

  // The framebuffer the last present drew into, to tell when SDL made a new one.
  SDL_Surface* framebuffer_ = nullptr;
  int framebuffer_width_ = 0;
  int framebuffer_height_ = 0;
  // Only for a framebuffer that takes other pixels than XRGB8888.
  SDL_Surface* staging_ = nullptr;
};

}  // namespace brelvank::platform
