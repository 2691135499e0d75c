// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Files opened by name in the current directory, read-only.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace brelvank::platform {

enum class FileFailure {
  not_found,          // no such file, no free handle and every other refusal
  path_not_found,     // a directory on the way is missing or not a directory
  access_denied,      // permission refused, or the name is a directory
  sharing_violation,  // locked by another user of the file
  medium_error,       // an I/O error of the medium itself
};

struct FileError : std::runtime_error {
  FileError(FileFailure failure_kind, const std::string& what)
      : std::runtime_error(what), failure(failure_kind) {}
  FileFailure failure;
};

using FileHandle = int;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Whether the current directory can be read (for resolving names in it).
  virtual bool current_directory_readable() = 0;
  // Opens the name as given, else its one case-insensitive match in that
  // directory. Throws FileError.
  virtual FileHandle open_for_reading(const std::string& name) = 0;
  // Reads up to into.size() bytes; 0 at the end. Throws FileError.
  virtual std::size_t read(FileHandle handle, std::span<std::uint8_t> into) = 0;
  // Throws FileError when the platform refuses the close.
  virtual void close(FileHandle handle) = 0;
};

}  // namespace brelvank::platform
