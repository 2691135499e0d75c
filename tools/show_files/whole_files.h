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

// Writes every file in full before the first rename; a failure before that
// leaves every old file as it was and removes the temporary ones. Throws
// FileProblem naming the file.
void replace_whole_files(std::span<const OutputFile> files);

}  // namespace brelvank::tools
