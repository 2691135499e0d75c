// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show run on the recording platform, and what it showed, as GIF and PNG.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "companions/record/options.h"
#include "companions/record/screen_timeline.h"
#include "platform/record/record_surface.h"

namespace brelvank::record {

// The show reported an error: the text lines it printed, without line ends.
struct ShowError : std::runtime_error {
  explicit ShowError(std::vector<std::string> report_lines)
      : std::runtime_error("the show reported an error"), lines(std::move(report_lines)) {}
  std::vector<std::string> lines;
};

struct Recording {
  bool window_opened = false;
  std::vector<platform::PictureMemory> memories;
  std::vector<ShownFrame> frames;  // none when the show ended before the start
};

// How long the last picture stays after the show ended by itself.
inline constexpr std::uint64_t final_hold_ticks = 10000;
// Without --seconds, the show is stopped this long after the start in any case.
inline constexpr std::uint64_t longest_default_ticks = 300 * 10000;

// Runs the show from the files of the current directory with the options'
// keys, to the options' end. Throws ShowError.
Recording record_show(const Options& options);

// The recording as a looping GIF of 320 * scale x 240 * scale pixels.
std::vector<std::uint8_t> encode_gif(const Recording& recording, int scale);

// Calls write(number from 1, PNG bytes, delay) for each frame in turn.
void encode_png_frames(
    const Recording& recording, int scale,
    const std::function<void(std::size_t, const std::vector<std::uint8_t>&, std::uint32_t)>& write);

}  // namespace brelvank::record
