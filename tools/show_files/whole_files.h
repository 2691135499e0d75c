// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Output files replaced only as a whole: each is written under a temporary
// name in its own folder and renamed over the old one once complete, so a
// reader finds either the old file or the new one, never half of one.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brelvank::tools {

struct OutputFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// Writes every file in full, then puts each in its place. The files change
// together or not at all: a failure at any step leaves every old file as it
// was (a file already put in place gets its old contents back), and a
// signal that would end the program is acted on only once they are all
// in place. No temporary file stays either way. Throws FileProblem naming
// the file.
void replace_whole_files(std::span<const OutputFile> files);

}  // namespace brelvank::tools
