// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A folder of outputs appears whole or not at all: written under a temporary
// name beside its target, then renamed. Single files go through
// replace_whole_files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace brelvank::record {

struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Whether target can become a folder of outputs: it must not exist or be an
// empty folder, in a folder that exists. Throws OutputError.
void check_output_folder(const std::filesystem::path& target);

// A folder of files that takes its name only when all are written; until
// then it is a hidden temporary folder beside the target, removed again when
// the recording fails.
class OutputFolder {
 public:
  // The target as check_output_folder wants it. Throws OutputError.
  explicit OutputFolder(std::filesystem::path target);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // A new file in the folder. Throws OutputError.
  void add(const std::string& name, std::span<const std::uint8_t> bytes);
  // Renames the temporary folder to the target. Throws OutputError.
  void commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  bool committed_ = false;
};

}  // namespace brelvank::record
