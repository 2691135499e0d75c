// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/record/recorder.h"

#include <algorithm>
#include <optional>

#include "companions/record/frame_renderer.h"
#include "companions/record/gif_encoder.h"
#include "companions/shared/png_file.h"
#include "platform/record/record_platform.h"
#include "show/program.h"

namespace brelvank::record {

namespace {

// The last of the nine entries of a flash: its going dark ends the flash.
constexpr std::uint8_t last_flash_entry = 254;

// Splits console text at line feeds and drops carriage returns, so "\r\nError 5 \r\n" gives the
// single line "Error 5". Blank lines between others stay; only those at the two ends go.
std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      // The number's trailing blank says nothing on standard error.
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  // Text that stops without a line feed still counts as a line.
  if (!line.empty()) lines.push_back(line);
  // The report's blank lines around it say nothing on standard error.
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

// Runs the show to its end first and builds the frames afterwards from the surface's log. Console
// output of any kind counts as failure and throws before a frame is made.
Recording record_show(const Options& options) {
  std::vector<platform::ScriptedKey> keys;
  std::uint64_t last_key_tick = 0;
  for (const KeyAt& key : options.keys) {
    keys.push_back({key.tick, key.codes});
    last_key_tick = std::max(last_key_tick, key.tick);
  }
  platform::RecordPlatform platform(keys);
  platform::RecordSurface& surface = platform.surface();
  if (options.stop_tick) {
    // A given stop counts from the window's opening, so from_tick is not added: stop 50000 with
    // from 20000 leaves 30000 ticks, three seconds.
    platform.stop_at(*options.stop_tick);
  } else {
    // Here the limit moves with the start: from 20000 gives 3020000.
    platform.stop_at(options.from_tick + longest_default_ticks);
    // The second flash that ends after the last key, and after the start,
    // ends the recording.
    const std::uint64_t count_from = std::max(last_key_tick, options.from_tick);
    int flashes_ended = 0;
    bool lit = false;
    surface.observe_palette_writes([&](std::uint8_t index, platform::PaletteRegister colour) {
      if (index != last_flash_entry) return;
      const bool now_lit = colour != platform::PaletteRegister{};
      const std::optional<std::uint64_t> opened = platform.opened_at();
      if (lit && !now_lit && opened && platform.pace().ticks() >= *opened + count_from &&
          ++flashes_ended == 2)
        platform.stop_soon();
      lit = now_lit;
    });
  }

  Program program(platform.parts());
  program.run();
  surface.observe_palette_writes(nullptr);
  if (!platform.console().text().empty()) throw ShowError(text_lines(platform.console().text()));

  Recording recording;
  // Stays false when the show ended without a window; the frames are then empty too.
  recording.window_opened = platform.opened_at().has_value();
  recording.memories = surface.memories();
  const std::uint64_t end = platform.pace().ticks();
  // A show that was stopped gets no extra hold, since its last picture was merely cut off; one
  // that ended by itself keeps that picture for another second.
  recording.frames = shown_frames(surface.events(), recording.memories, end,
                                  platform.stopped() ? 0 : final_hold_ticks, options.from_tick);
  return recording;
}

// The renderer carries the picture from one frame to the next, so frames must be drawn in order,
// and just the changed rectangle needs encoding.
std::vector<std::uint8_t> encode_gif(const Recording& recording, int scale) {
  FrameRenderer renderer(scale, recording.memories);
  GifEncoder gif(renderer.image().width, renderer.image().height);
  bool first = true;
  for (const ShownFrame& frame : recording.frames) {
    const Rect changed = renderer.draw(frame);
    // Nothing differs on the screen, but the delay must still be added or the GIF would run short.
    if (changed.empty()) {
      gif.add_hold(frame.delay);
    } else {
      // The first frame has no earlier picture to compare with, hence the null.
      gif.add_frame(renderer.image(), first ? nullptr : &renderer.before(), changed, frame.delay);
    }
    first = false;
  }
  return gif.finish();
}

void encode_png_frames(
    const Recording& recording, int scale,
    const std::function<void(std::size_t, const std::vector<std::uint8_t>&, std::uint32_t)>& write) {
  FrameRenderer renderer(scale, recording.memories);
  std::size_t number = 0;
  for (const ShownFrame& frame : recording.frames) {
    // The changed rectangle is ignored because each PNG holds the full picture.
    renderer.draw(frame);
    write(++number, tools::rgb_png(renderer.image()), frame.delay);
  }
}

}  // namespace brelvank::record
