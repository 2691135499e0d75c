// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The command line of brelvank-import.

#include <optional>
#include <span>
#include <string>

namespace brelvank::tools {

struct ImportOptions {
  std::string picture;
  std::optional<std::string> lights_mask;
  std::string output_dir = ".";
  bool keep_light_colours = false;
  bool help = false;
  bool version = false;
};

// The arguments after the program's name. Throws UsageProblem.
ImportOptions parse_import_options(std::span<const std::string> arguments);

std::string import_help();

}  // namespace brelvank::tools
