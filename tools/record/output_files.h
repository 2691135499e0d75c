// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Outputs appear whole or not at all: written under a temporary name in the
// folder they go to, then renamed.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace brelvank::record {

struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the bytes to path by way of a temporary file beside it. Throws OutputError.
void write_file_whole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A folder of files that takes its name only when all are written; until
// then it is a hidden temporary folder beside the target, removed again when
// the recording fails.
class OutputFolder {
 public:
  // The target must not exist or be an empty folder. Throws OutputError.
  explicit OutputFolder(std::filesystem::path target);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  void add(const std::string& name, std::span<const std::uint8_t> bytes);
  // Renames the temporary folder to the target. Throws OutputError.
  void commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  bool committed_ = false;
};

}  // namespace brelvank::record
