// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/window_geometry.h"

#include <algorithm>

#include "platform/sharp_scaler.h"

namespace brelvank::platform {

WindowSize default_window_size(int usable_width, int usable_height) {
  const int room_height = std::max(usable_height - title_bar_allowance, 48);
  // The largest 4:3 that fits, width a multiple of 4 so the height is whole.
  const ScreenRect fit = letterbox(std::max(usable_width, 64), room_height);
  const int fit_width = std::max(fit.width / 4 * 4, 64);
  // A whole multiple of the picture's width keeps its columns sharp; take it
  // unless it gives away much of the desktop.
  const int n = std::min(usable_width / 320, room_height / 240);
  if (n >= 1 && 320 * n * 5 >= fit_width * 4) return {320 * n, 240 * n};
  return {fit_width, fit_width / 4 * 3};
}

}  // namespace brelvank::platform
