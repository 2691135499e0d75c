// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icons/svg_icon.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "companions/shared/rect.h"

namespace brelvank::icons {

namespace {

// The colour without its opacity.
std::uint32_t rgb(std::uint32_t pixel) { return pixel & 0xFFFFFFu; }

// A number as SVG takes it, without trailing zeros.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

}  // namespace

// Splits each row into runs of one colour, stretches the rectangle above when a run repeats it
// exactly, then writes the rectangles in pixel units and leaves scaling and centring to the
// group's transform.
std::string svg_icon(const Image& picture) {
  // The colours in the order they first appear, so that the file depends on
  // the picture alone.
  std::vector<std::uint32_t> colours;
  std::map<std::uint32_t, std::vector<tools::Rect>> rectangles;
  // The rectangles still open at the row above: by column, length and colour.
  std::map<std::tuple<int, int, std::uint32_t>, std::size_t> open;
  for (int y = 0; y < picture.height; ++y) {
    std::map<std::tuple<int, int, std::uint32_t>, std::size_t> still_open;
    for (int x = 0; x < picture.width;) {
      const std::uint32_t colour = rgb(picture.at(x, y));
      int end = x + 1;
      while (end < picture.width && rgb(picture.at(end, y)) == colour) ++end;
      auto& of_colour = rectangles[colour];
      if (of_colour.empty()) colours.push_back(colour);
      // Start, length and colour must all match: a run of 3 at column 4 below a run of 5 there
      // starts a new rectangle.
      const auto key = std::make_tuple(x, end - x, colour);
      const auto above = open.find(key);
      if (above != open.end()) {
        ++of_colour[above->second].height;
        still_open[key] = above->second;
      } else {
        // Taken before the push, this is the new rectangle's index; unlike a pointer, it stays
        // valid when the vector grows.
        still_open[key] = of_colour.size();
        of_colour.push_back({x, y, end - x, 1});
      }
      x = end;
    }
    // Drops every rectangle this row did not continue, so the same run returning after a gap
    // starts a new one.
    open = std::move(still_open);
  }

  // For 320x200 the shown height is 240, each row is 1.2 units tall, and 40 units stay empty above
  // and below.
  const double shown_height = picture.width * 3.0 / 4.0;
  const double row_height = shown_height / picture.height;
  const double top = (picture.width - shown_height) / 2.0;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(picture.width) +
                    "\" height=\"" + std::to_string(picture.width) + "\" viewBox=\"0 0 " +
                    std::to_string(picture.width) + " " + std::to_string(picture.width) + "\">\n" +
                    "<title>BRELVANK</title>\n<g transform=\"matrix(1 0 0 " + number(row_height) + " 0 " +
                    number(top) + ")\" shape-rendering=\"crispEdges\">\n";
  for (const std::uint32_t colour : colours) {
    // Room for six hex digits and the terminator; rgb() has cleared the top byte, so the colour
    // always fits.
    char fill[8];
    std::snprintf(fill, sizeof fill, "%06X", static_cast<unsigned>(colour));
    svg.append("<path fill=\"#").append(fill).append("\" d=\"");
    for (const tools::Rect& r : rectangles[colour]) {
      svg.append("M").append(std::to_string(r.x)).append(" ").append(std::to_string(r.y));
      svg.append("h").append(std::to_string(r.width)).append("v").append(std::to_string(r.height));
      svg.append("h-").append(std::to_string(r.width)).append("z");
    }
    svg += "\"/>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace brelvank::icons
