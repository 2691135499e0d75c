// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/import/screen_fit.h"

#include <algorithm>
#include <cmath>

#include "companions/import/area_average.h"
#include "companions/import/light_markers.h"
#include "companions/shared/linear_light.h"
#include "platform/graphics_surface.h"

namespace brelvank::tools {

namespace {

// Brings pictures and masks of any size onto one screen. fitted_area alone decides the placement,
// and both fitting functions ask it, so a picture and a mask of equal size land on the same screen
// pixels. Each then gives area_average a row callback: colours go in as three channels of linear
// light, marks as one channel of 0 or 1 for each light. The averages are copied into the fitted
// rectangle, and the rest keeps its starting value.
constexpr int screen_width = platform::surface_width;
constexpr int screen_height = platform::surface_height;

}  // namespace

// The weighting is done on linear values, so half the opacity gives half the light, not half the
// level.
Rgb over_black(Rgb colour, std::uint8_t alpha) {
  const auto& linear = linear_levels<float>();
  const float opacity = static_cast<float>(alpha) / 255.0f;
  return {level_from_linear(linear[colour.red] * opacity), level_from_linear(linear[colour.green] * opacity),
          level_from_linear(linear[colour.blue] * opacity)};
}

// Both sizes must be above zero. The shape is compared by cross-multiplying whole numbers, so
// 640x480 matches 4:3 exactly, with 1920 on both sides.
Rect fitted_area(int width, int height) {
  // Without the first test a 320x200 picture would count as wide, 960 against 800, and be squeezed
  // into 167 rows.
  if ((width == screen_width && height == screen_height) || width * 3L == height * 4L) {
    return {0, 0, screen_width, screen_height};
  }
  // For 1920x1080 this gives 800 * 1080 / 5760 = 150 rows, starting at row 25. The clamp keeps one
  // row for an extremely wide picture, whose share would round to 0.
  if (width * 3L > height * 4L) {
    // Full width; the screen's 200 rows stand for 3/4 of its width.
    const int rows =
        std::clamp(static_cast<int>(std::lround(800.0 * height / (3.0 * width))), 1, screen_height);
    return {0, (screen_height - rows) / 2, screen_width, rows};
  }
  // The 200 rows are as tall as 240 columns are wide, so a square picture gets 240 columns,
  // starting at column 40.
  const int columns = std::clamp(static_cast<int>(std::lround(240.0 * width / height)), 1, screen_width);
  return {(screen_width - columns) / 2, 0, columns, screen_height};
}

Image fit_picture(const Image& picture) {
  const Rect area = fitted_area(picture.width, picture.height);
  const auto& linear = linear_levels<float>();
  const SourceRow row = [&](int y, std::span<float> into) {
    const std::uint32_t* pixels = picture.row(y);
    for (int x = 0; x < picture.width; ++x) {
      // Over black: the colour in linear light weighted by its opacity.
      const std::uint32_t pixel = pixels[x];
      const float alpha = static_cast<float>(alpha_of(pixel)) / 255.0f;
      const std::size_t at = static_cast<std::size_t>(x) * 3;
      into[at] = linear[red_of(pixel)] * alpha;
      into[at + 1] = linear[green_of(pixel)] * alpha;
      into[at + 2] = linear[blue_of(pixel)] * alpha;
    }
  };
  const std::vector<float> fitted =
      area_average(picture.width, picture.height, 3, row, area.width, area.height);
  Image screen(screen_width, screen_height, argb(0, 0, 0));
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      // The averages cover only the fitted area, so they are indexed by its width; the offset to
      // the screen is added when writing.
      const float* from = &fitted[(static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width) +
                                   static_cast<std::size_t>(x)) *
                                  3];
      screen.at(area.x + x, area.y + y) =
          argb(level_from_linear(from[0]), level_from_linear(from[1]), level_from_linear(from[2]));
    }
  }
  return screen;
}

std::vector<int> fit_lights(const Image& mask) {
  const Rect area = fitted_area(mask.width, mask.height);
  constexpr int lights = static_cast<int>(light_markers.size());
  const SourceRow row = [&](int y, std::span<float> into) {
    // area_average passes the same buffer for each row and only marked pixels are written below,
    // so old marks would otherwise run down the picture.
    std::fill(into.begin(), into.end(), 0.0f);
    const std::uint32_t* pixels = mask.row(y);
    for (int x = 0; x < mask.width; ++x) {
      // Only full transparency is skipped; a partly transparent pixel still marks by its colour.
      if (alpha_of(pixels[x]) == 0) continue;
      if (const auto light = marked_light(rgb_of(pixels[x]))) {
        into[static_cast<std::size_t>(x) * lights + static_cast<std::size_t>(*light)] = 1.0f;
      }
    }
  };
  const std::vector<float> cover =
      area_average(mask.width, mask.height, lights, row, area.width, area.height);
  std::vector<int> screen(static_cast<std::size_t>(screen_width * screen_height), no_light);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const float* shares = &cover[(static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width) +
                                    static_cast<std::size_t>(x)) *
                                   lights];
      // On a tie the first of the largest shares wins, so the lower light is taken.
      const float* most = std::max_element(shares, shares + lights);
      // Any share will do: with 0.1 of light 4, 0.05 of light 2 and the rest unmarked, the pixel
      // becomes light 4.
      if (*most > 0.0f) {
        screen[static_cast<std::size_t>(area.y + y) * screen_width + static_cast<std::size_t>(area.x + x)] =
            static_cast<int>(most - shares);
      }
    }
  }
  return screen;
}

}  // namespace brelvank::tools
