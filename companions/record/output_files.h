// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Outputs appear whole or not at all: written under a temporary name in the
// folder they go to, then renamed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

namespace brelvank::record {

struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the bytes to path by way of a temporary file beside it. Calls
// before_rename, if given, once they are written; when it throws, the
// temporary file goes and path is left as it was. Throws OutputError.
void write_file_whole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      const std::function<void()>& before_rename = nullptr);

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
