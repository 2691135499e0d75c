// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/record/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "companions/record/screen_timeline.h"

namespace brelvank::record {

namespace {

constexpr int colour_table_size = 256;
// The longest delay one frame can carry.
constexpr std::uint32_t longest_delay = 65535;

int append_bytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  bytes->insert(bytes->end(), data, data + length);
  return length;
}

void check(int result, const char* what) {
  if (result != GIF_OK) throw std::runtime_error(std::string("GIF encoder: ") + what + " failed");
}

std::uint32_t rgb(std::uint32_t pixel) { return pixel & 0xFFFFFFu; }

bool unchanged(const Image* before, const Image& now, int x, int y) {
  return before != nullptr && before->at(x, y) == now.at(x, y);
}

// The colours of the changed pixels of rect, the most used first (ties by
// value, so that the order never depends on anything but the pixels).
std::vector<std::uint32_t> colours_by_use(const Image& now, const Image* before, Rect rect) {
  std::unordered_map<std::uint32_t, std::size_t> uses;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      if (!unchanged(before, now, x, y)) ++uses[rgb(now.at(x, y))];
    }
  }
  std::vector<std::pair<std::size_t, std::uint32_t>> ranked;
  ranked.reserve(uses.size());
  for (const auto& [colour, count] : uses) ranked.emplace_back(count, colour);
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::uint32_t> colours;
  colours.reserve(ranked.size());
  for (const auto& entry : ranked) colours.push_back(entry.second);
  return colours;
}

// The entry of a sorted table nearest to a colour, by the distance of its
// components (ties to the first).
GifPixelType nearest_index(const std::vector<std::uint32_t>& table, std::uint32_t colour) {
  const auto component = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFFu); };
  std::size_t best = 0;
  int best_distance = 1 << 30;
  for (std::size_t i = 0; i < table.size(); ++i) {
    int distance = 0;
    for (int shift : {16, 8, 0}) {
      const int d = component(table[i], shift) - component(colour, shift);
      distance += d * d;
    }
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return static_cast<GifPixelType>(best);
}

}  // namespace

GifEncoder::GifEncoder(int width, int height) {
  int error = 0;
  gif_ = EGifOpen(&bytes_, append_bytes, &error);
  if (gif_ == nullptr) throw std::runtime_error("GIF encoder: cannot start");
  EGifSetGifVersion(gif_, true);
  // No global colour table: every frame brings its own.
  check(EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr), "screen descriptor");
  check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE), "loop extension");
  const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  check(EGifPutExtensionBlock(gif_, sizeof application, application), "loop extension");
  const GifByteType loop_for_ever[] = {1, 0, 0};
  check(EGifPutExtensionBlock(gif_, sizeof loop_for_ever, loop_for_ever), "loop extension");
  check(EGifPutExtensionTrailer(gif_), "loop extension");
}

GifEncoder::~GifEncoder() {
  if (gif_ != nullptr) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
}

std::uint16_t GifEncoder::take_delay(std::uint32_t& delay) {
  std::uint32_t taken = std::min(delay, longest_delay);
  // What is left must make a frame long enough to be shown as itself.
  if (delay > taken && delay - taken < shortest_delay) taken -= shortest_delay - (delay - taken);
  delay -= taken;
  return static_cast<std::uint16_t>(taken);
}

void GifEncoder::put_control(std::uint16_t delay, int transparent_index) {
  GraphicsControlBlock control{};
  // Each frame is drawn over what the ones before left.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = transparent_index;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension), "frame control");
}

void GifEncoder::put_frame(const Image& now, const Image* before, Rect rect, std::uint16_t delay) {
  // Every pixel of the rectangle that did not change is left as it was.
  bool transparent = false;
  for (int y = rect.y; y < rect.y + rect.height && !transparent; ++y) {
    for (int x = rect.x; x < rect.x + rect.width && !transparent; ++x)
      transparent = unchanged(before, now, x, y);
  }
  // Blended rows and columns can give a rectangle more colours than one
  // table holds. A viewer shows every image of a GIF as a frame of its own,
  // however short its delay, so the frame stays one image: its most used
  // colours exact, each of the rarer ones shown as the nearest of those.
  std::vector<std::uint32_t> colours = colours_by_use(now, before, rect);
  const std::size_t table_room = colour_table_size - (transparent ? 1 : 0);
  std::vector<std::uint32_t> rarer;
  if (colours.size() > table_room) {
    rarer.assign(colours.begin() + static_cast<std::ptrdiff_t>(table_room), colours.end());
    colours.resize(table_room);
  }
  std::sort(colours.begin(), colours.end());
  const auto exact_index = [&](std::uint32_t colour) -> std::optional<GifPixelType> {
    const auto found = std::lower_bound(colours.begin(), colours.end(), colour);
    if (found == colours.end() || *found != colour) return std::nullopt;
    return static_cast<GifPixelType>(found - colours.begin());
  };
  std::unordered_map<std::uint32_t, GifPixelType> nearest;
  for (std::uint32_t colour : rarer) nearest.emplace(colour, nearest_index(colours, colour));
  const auto index_of = [&](std::uint32_t colour) {
    if (const auto exact = exact_index(colour)) return *exact;
    return nearest.at(colour);
  };

  const std::size_t entries = colours.size() + (transparent ? 1 : 0);
  int table_size = 2;
  while (static_cast<std::size_t>(table_size) < entries) table_size *= 2;
  std::vector<GifColorType> table(static_cast<std::size_t>(table_size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint32_t c = colours[i];
    table[i] = GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                            static_cast<GifByteType>(c)};
  }
  const int transparent_index = transparent ? static_cast<int>(colours.size()) : NO_TRANSPARENT_COLOR;
  put_control(delay, transparent_index);
  ColorMapObject* map = GifMakeMapObject(table_size, table.data());
  if (map == nullptr) throw std::bad_alloc();
  const int described = EGifPutImageDesc(gif_, rect.x, rect.y, rect.width, rect.height, false, map);
  GifFreeMapObject(map);
  check(described, "frame descriptor");

  std::vector<GifPixelType> line(static_cast<std::size_t>(rect.width));
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    std::uint32_t last_colour = 0xFFFFFFFFu;
    GifPixelType last_index = 0;
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      GifPixelType index = static_cast<GifPixelType>(transparent_index);
      if (!unchanged(before, now, x, y)) {
        const std::uint32_t colour = rgb(now.at(x, y));
        if (colour != last_colour) {
          last_colour = colour;
          last_index = index_of(colour);
        }
        index = last_index;
      }
      line[static_cast<std::size_t>(x - rect.x)] = index;
    }
    check(EGifPutLine(gif_, line.data(), rect.width), "frame pixels");
  }
}

void GifEncoder::add_frame(const Image& now, const Image* before, Rect rect, std::uint32_t delay) {
  put_frame(now, before, rect, take_delay(delay));
  if (delay > 0) add_hold(delay);
}

void GifEncoder::add_hold(std::uint32_t delay) {
  // One pixel left as it is, for as long as one frame can last, as often as needed.
  while (delay > 0) {
    const std::uint16_t piece = take_delay(delay);
    put_control(piece, 0);
    const GifColorType table[2] = {{0, 0, 0}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, table);
    if (map == nullptr) throw std::bad_alloc();
    const int described = EGifPutImageDesc(gif_, 0, 0, 1, 1, false, map);
    GifFreeMapObject(map);
    check(described, "hold descriptor");
    GifPixelType pixel = 0;
    check(EGifPutLine(gif_, &pixel, 1), "hold pixel");
  }
}

std::vector<std::uint8_t> GifEncoder::finish() {
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed != GIF_OK) throw std::runtime_error("GIF encoder: cannot finish");
  return std::move(bytes_);
}

}  // namespace brelvank::record
