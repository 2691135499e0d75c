// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The command line of brelvank-export.

#include <span>
#include <string>

namespace brelvank::tools {

struct ExportOptions {
  std::string output = "brelvank.png";
  // 0: the 320x200 indexed picture itself; N: a 4:3 preview N times 320 wide.
  int scale = 0;
  bool lights_on = false;
  bool help = false;
  bool version = false;
};

inline constexpr int largest_scale = 12;

// The arguments after the program's name. Throws UsageProblem.
ExportOptions parse_export_options(std::span<const std::string> arguments);

std::string export_help();

}  // namespace brelvank::tools
