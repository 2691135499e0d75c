// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Files held in memory, with failures a test can inject.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace brelvank::platform {

class MemoryFileSystem final : public FileSystem {
 public:
  void add_file(const std::string& name, std::string content) { files_[name] = std::move(content); }
  // The next open of name fails with failure.
  void fail_open(const std::string& name, FileFailure failure) { open_failures_[name] = failure; }
  // Reads of name fail with failure once read_failure_after bytes are delivered.
  void fail_reads(const std::string& name, FileFailure failure, std::size_t after_bytes = 0) {
    read_failures_[name] = {failure, after_bytes};
  }
  // Closes of name fail with failure; the handle is released all the same.
  void fail_close(const std::string& name, FileFailure failure) { close_failures_[name] = failure; }
  void set_current_directory_readable(bool readable) { directory_readable_ = readable; }

  bool current_directory_readable() override { return directory_readable_; }
  FileHandle open_for_reading(const std::string& name) override;
  std::size_t read(FileHandle handle, std::span<std::uint8_t> into) override;
  void close(FileHandle handle) override;

  int open_count() const { return static_cast<int>(open_.size()); }
  int read_calls() const { return read_calls_; }

 private:
  struct OpenFile {
    std::string name;
    std::size_t position = 0;
  };
  std::map<std::string, std::string> files_;
  std::map<std::string, FileFailure> open_failures_;
  std::map<std::string, std::pair<FileFailure, std::size_t>> read_failures_;
  std::map<std::string, FileFailure> close_failures_;
  std::map<FileHandle, OpenFile> open_;
  FileHandle next_handle_ = 5;
  bool directory_readable_ = true;
  int read_calls_ = 0;
};

}  // namespace brelvank::platform
