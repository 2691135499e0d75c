// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Output files replaced only as a whole: each is written under a temporary
// name in its own folder and renamed over the old one once complete, so a
// reader finds either the old file or the new one, never half of one.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace brelvank::tools {

// Every signal that would end the program (Ctrl+C, a hang-up, SIGTERM and
// the like), held while an object of this kind lives and acted on when it
// goes: the program then ends by the first that came, as it would have at
// once. Meanwhile the program can see that one came, remove what it had
// begun and let the object go. Signals the program already handles are left
// to it.
class TerminationHeld {
 public:
  TerminationHeld();
  ~TerminationHeld();
  TerminationHeld(const TerminationHeld&) = delete;
  TerminationHeld& operator=(const TerminationHeld&) = delete;

  // Whether a signal came that ends the program once this object goes.
  static bool signalled();

 private:
  std::vector<int> taken_;
};

struct OutputFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// Writes every file in full, then puts each in its place. The files change
// together or not at all: a failure at any step leaves every old file as it
// was (a file already put in place gets its old contents back), and a
// signal that would end the program is acted on only once they are all
// in place. No temporary file stays either way. Throws FileProblem naming
// the file. before_placing, when given, is called once every file is
// written and none yet in place; when it throws, no file changes.
void replace_whole_files(std::span<const OutputFile> files,
                         const std::function<void()>& before_placing = nullptr);

}  // namespace brelvank::tools
