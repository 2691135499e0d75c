// SPDX-License-Identifier: GPL-2.0-or-later
// Whatever the PNG bytes, the importer makes the show's two files or says
// why the picture or its mask cannot be used, and nothing else: the files it
// makes are a whole picture of display memory and a list of each named entry
// once, in the screen's levels, naming every entry a pixel uses and every
// light, with the lights black unless their colours are kept.
//
// The input: a byte of flags (1: a mask follows the picture, 2: keep the
// lights' colours); with a mask, the picture's length in four bytes, most
// significant first; then the picture, then the mask.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "companions/import/show_files_out.h"
#include "companions/import/show_from_picture.h"
#include "companions/shared/png_file.h"
#include "companions/shared/show_lights.h"
#include "companions/shared/tool_errors.h"

namespace {

using namespace brelvank;
using namespace brelvank::tools;

void check(bool holds) {
  if (!holds) std::abort();
}

void check_picture_file(const std::vector<std::uint8_t>& file, const ScreenPixels& pixels) {
  constexpr std::array<std::uint8_t, 7> header{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA};
  check(file.size() == header.size() + pixels.size());
  check(std::equal(header.begin(), header.end(), file.begin()));
  check(std::equal(pixels.begin(), pixels.end(), file.begin() + header.size()));
}

// Each "entry,colour" line ended by CR LF; the colours, by entry, of those named.
std::array<std::optional<long>, platform::palette_entries> read_list(std::string_view list) {
  std::array<std::optional<long>, platform::palette_entries> colours{};
  const auto number = [&list](char end) {
    const std::size_t stop = list.find(end);
    check(stop != std::string_view::npos && stop > 0 && stop <= 8);
    long value = 0;
    for (const char c : list.substr(0, stop)) {
      check(c >= '0' && c <= '9');
      value = value * 10 + (c - '0');
    }
    list.remove_prefix(stop + 1);
    return value;
  };
  while (!list.empty()) {
    const long entry = number(',');
    const long colour = number('\r');
    check(!list.empty() && list.front() == '\n');
    list.remove_prefix(1);
    check(entry < static_cast<long>(platform::palette_entries));
    check(colour % 256 <= 63 && colour / 256 % 256 <= 63 && colour / 65536 <= 63);
    auto& named = colours[static_cast<std::size_t>(entry)];
    check(!named);
    named = colour;
  }
  return colours;
}

void import(std::span<const std::uint8_t> picture_bytes,
            std::optional<std::span<const std::uint8_t>> mask_bytes, bool keep_light_colours) {
  const PngPicture picture = read_png_bytes(picture_bytes, "picture.png");
  std::optional<PngPicture> mask;
  if (mask_bytes) mask = read_png_bytes(*mask_bytes, "mask.png");
  const PictureIn picture_in{picture, "picture.png"};
  std::optional<PictureIn> mask_in;
  if (mask) mask_in.emplace(PictureIn{*mask, "mask.png"});
  ShowMade made;
  try {
    made = show_from_picture(picture_in, mask_in ? &*mask_in : nullptr, keep_light_colours);
  } catch (const UsageProblem&) {
    check(mask && picture.indexed);  // a mask is for pictures without lights of their own
    return;
  }

  check_picture_file(picture_file(made.pixels), made.pixels);
  const auto colours = read_list(palette_list(made.list));
  for (const std::uint8_t pixel : made.pixels) check(colours[pixel].has_value());
  for (const std::uint8_t light : light_entries) {
    check(colours[light].has_value());
    if (!keep_light_colours) check(*colours[light] == 0);
  }
  if (picture.indexed) {
    check(std::equal(made.pixels.begin(), made.pixels.end(), picture.indices.begin(), picture.indices.end()));
  } else if (!mask) {
    std::array<bool, platform::palette_entries> light{};
    for (const std::uint8_t entry : light_entries) light[entry] = true;
    check(
        std::none_of(made.pixels.begin(), made.pixels.end(), [&light](std::uint8_t p) { return light[p]; }));
  }
  for (const std::string& note : made.notes) check(!note.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  std::optional<std::span<const std::uint8_t>> mask;
  if ((flags & 1) != 0) {
    if (rest.size() < 4) return 0;
    const std::size_t length = std::min<std::size_t>(
        rest.size() - 4, static_cast<std::size_t>(rest[0]) << 24 | static_cast<std::size_t>(rest[1]) << 16 |
                             static_cast<std::size_t>(rest[2]) << 8 | rest[3]);
    mask = rest.subspan(4 + length);
    rest = rest.subspan(4, length);
  }
  try {
    import(rest, mask, (flags & 2) != 0);
  } catch (const FileProblem&) {
    // A picture or mask that cannot be used, said in the message.
  }
  return 0;
}
