// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The command line of brelvank-record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companions/shared/tool_errors.h"

namespace brelvank::record {

// A bad command line: the message says what, the program ends with status 2,
// as the other companions do.
using OptionError = tools::UsageProblem;

// Every time of the command line counts in ticks of the pace from the
// window's opening, where the recording's own time starts.
struct KeyAt {
  std::uint64_t tick = 0;           // of the pace, from the window's opening
  std::vector<std::uint8_t> codes;  // press and release, scan codes of set 1
};

struct Options {
  bool help = false;
  bool version = false;
  std::optional<std::uint64_t> stop_tick;  // --seconds
  std::uint64_t from_tick = 0;             // --from
  std::vector<KeyAt> keys;                 // --keys, in the order given
  std::string output = "brelvank.gif";
  std::optional<std::string> frames_folder;  // --frames
  int scale = 2;
};

inline constexpr int largest_scale = 8;
// A recording is held in memory until it is written; an hour is plenty.
inline constexpr double longest_seconds = 3600;

// Reads the arguments after the program name. Throws OptionError.
Options parse_options(const std::vector<std::string>& arguments);

std::string help_text();

}  // namespace brelvank::record
