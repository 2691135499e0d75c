// SPDX-License-Identifier: GPL-2.0-or-later
// brelvank-export: the show's two files of the current folder as the show
// would show them, written as a PNG.

#include <cstdio>
#include <string>
#include <vector>

#include "companions/export/export_options.h"
#include "companions/export/show_picture_png.h"
#include "companions/shared/show_reader.h"
#include "companions/shared/tool_errors.h"
#include "companions/shared/whole_files.h"
#include "platform/posix/posix_file_system.h"

namespace {

using namespace brelvank::tools;

int run(const std::vector<std::string>& arguments) {
  const ExportOptions options = parse_export_options(arguments);
  if (answered_help_or_version("brelvank-export", options.help, options.version, export_help)) return 0;
  // The show's own file rules: the fixed names in the current folder, an
  // upper-case name serving as well.
  brelvank::platform::PosixFileSystem files;
  ShowScreen screen = read_show(files);
  if (options.lights_on) light_up(screen);
  const std::vector<OutputFile> png{
      {options.output, options.scale == 0 ? indexed_screen_png(screen) : preview_png(screen, options.scale)}};
  replace_whole_files(png);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool("brelvank-export", argc, argv, run); }
