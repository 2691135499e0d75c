// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the window's measuring tools read of the X server: a top-level window
// found by its title, and the screen as Xvfb keeps it in a file.

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

namespace brelvank::bench {

// A mapped window with the title among the root's children or theirs (a
// window manager reparents); 0 while there is none.
Window find_titled_window(Display* display, const std::string& title);

// Errors of windows that went while they were looked at are left unreported:
// the next look finds them gone.
void ignore_x_errors();

// The X server's screen as Xvfb -fbdir keeps it, a file of window-dump
// format mapped into memory, so every read sees the pixels as they are now.
class XvfbFramebuffer {
 public:
  // Throws std::runtime_error when there is no such file or it is not 32
  // bits a pixel.
  explicit XvfbFramebuffer(const std::string& path);
  ~XvfbFramebuffer();
  XvfbFramebuffer(const XvfbFramebuffer&) = delete;
  XvfbFramebuffer& operator=(const XvfbFramebuffer&) = delete;

  // The pixel's colour, 0xRRGGBB; 0 outside the screen.
  std::uint32_t pixel(int x, int y) const;
  // A digest of a sparse grid of the screen: enough to see a window appear.
  std::uint64_t sparse_digest() const;

 private:
  const void* map_ = nullptr;
  std::size_t size_ = 0;
  const std::uint8_t* pixels_ = nullptr;
  std::uint32_t width_ = 0, height_ = 0, bytes_per_line_ = 0;
};

}  // namespace brelvank::bench
