// SPDX-License-Identifier: GPL-2.0-or-later
// brelvank-import: a PNG picture of the user's own made into the show's two
// files, brelvank.bin and brelvank.qpl.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companions/import/import_options.h"
#include "companions/import/show_files_out.h"
#include "companions/import/show_from_picture.h"
#include "companions/shared/png_file.h"
#include "companions/shared/tool_errors.h"
#include "companions/shared/whole_files.h"

namespace {

using namespace brelvank::tools;

// Carries one import from arguments to files: the options are parsed, the pictures read, the show
// made in memory, and both files handed over in a single call. Nothing is written before all of
// that has succeeded, so a bad picture or mask leaves the folder as it was. Problems are thrown
// and not caught here; main passes this function to run_tool.
int run(const std::vector<std::string>& arguments) {
  const ImportOptions options = parse_import_options(arguments);
  if (answered_help_or_version("brelvank-import", options.help, options.version, import_help)) return 0;
  // Asked before any picture is read, so a mistyped folder is reported at once.
  if (!std::filesystem::is_directory(options.output_dir)) {
    throw FileProblem(options.output_dir +
                      (std::filesystem::exists(options.output_dir) ? ": not a folder" : ": no such folder"));
  }
  const PngPicture picture = read_png(options.picture);
  std::optional<PngPicture> mask;
  if (options.lights_mask) mask = read_png(*options.lights_mask);
  const PictureIn picture_in{picture, options.picture};
  std::optional<PictureIn> mask_in;
  // PictureIn holds a reference, so it cannot be assigned and has to be emplaced. It refers into
  // mask, which must stay unchanged until the show is made.
  if (mask) mask_in.emplace(PictureIn{*mask, *options.lights_mask});
  const ShowMade made =
      show_from_picture(picture_in, mask_in ? &*mask_in : nullptr, options.keep_light_colours);

  const std::filesystem::path dir(options.output_dir);
  const std::string list = palette_list(made.list);
  const std::vector<OutputFile> files{
      {(dir / "brelvank.bin").string(), picture_file(made.pixels)},
      {(dir / "brelvank.qpl").string(), std::vector<std::uint8_t>(list.begin(), list.end())},
  };
  replace_whole_files(files);
  // Notes come only after the files are in place, and leave the exit status at 0.
  for (const std::string& note : made.notes)
    std::fprintf(stderr, "brelvank-import: note: %s\n", note.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool("brelvank-import", argc, argv, run); }
