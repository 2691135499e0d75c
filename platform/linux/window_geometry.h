// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window's pure decisions: its first size, when it may present, and
// whether a framebuffer takes the scaler's pixels as they are.

#include <cstdint>

namespace brelvank::platform {

// Room left above the window for the title bar the window manager adds.
inline constexpr int title_bar_allowance = 40;

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
// The first size of the window: as large a 4:3 as fits the desktop's usable
// area with room for a title bar, 320n x 240n when a whole n comes close.
WindowSize default_window_size(int usable_width, int usable_height);

// When a present may happen: at most once per display refresh, on a grid of
// refresh periods, so that presents from the pace's 2 ms slices still reach
// the display's full rate.
class PresentSchedule {
 public:
  void set_refresh_ns(std::int64_t refresh_ns) { refresh_ns_ = refresh_ns > 0 ? refresh_ns : refresh_ns_; }
  std::int64_t refresh_ns() const { return refresh_ns_; }
  // Whether a present may happen at now_ns; when it may, it counts as made.
  bool take(std::int64_t now_ns) {
    if (started_ && now_ns < next_ns_) return false;
    next_ns_ = started_ ? next_ns_ + refresh_ns_ : now_ns + refresh_ns_;
    // Idle for longer than a refresh: the grid starts again from now.
    if (next_ns_ <= now_ns) next_ns_ = now_ns + refresh_ns_;
    started_ = true;
    return true;
  }
  // The next present may happen at once.
  void restart() { started_ = false; }

 private:
  std::int64_t refresh_ns_ = 1'000'000'000 / 60;
  std::int64_t next_ns_ = 0;
  bool started_ = false;
};

// A framebuffer's pixel layout, as the system describes it.
struct PixelLayout {
  int bytes_per_pixel = 0;
  std::uint32_t red_mask = 0;
  std::uint32_t green_mask = 0;
  std::uint32_t blue_mask = 0;
};
// Whether the scaler's XRGB8888 pixels can be written into it directly; any
// other layout (a 16-bit display) is converted on the way.
constexpr bool takes_xrgb_pixels(const PixelLayout& layout) {
  return layout.bytes_per_pixel == 4 && layout.red_mask == 0x00FF0000u && layout.green_mask == 0x0000FF00u &&
         layout.blue_mask == 0x000000FFu;
}

}  // namespace brelvank::platform
