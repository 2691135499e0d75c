// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/memory/memory_file_system.h"

#include <algorithm>

namespace brelvank::platform {

FileHandle MemoryFileSystem::open_for_reading(const std::string& name) {
  // Looked up before the file itself, so a failure can be injected for a name that was never
  // added. It is used up by this one open.
  if (auto failure = open_failures_.find(name); failure != open_failures_.end()) {
    // Copied out first, since the erase invalidates the iterator.
    const FileFailure kind = failure->second;
    open_failures_.erase(failure);
    throw FileError(kind, "injected open failure");
  }
  if (files_.find(name) == files_.end()) throw FileError(FileFailure::not_found, name);
  const FileHandle handle = next_handle_++;
  open_[handle] = OpenFile{name, 0};
  return handle;
}

std::size_t MemoryFileSystem::read(FileHandle handle, std::span<std::uint8_t> into) {
  // Counted before any check, so reads that throw count too.
  ++read_calls_;
  const auto open_file = open_.find(handle);
  if (open_file == open_.end()) throw FileError(FileFailure::access_denied, "read of a handle not open");
  OpenFile& file = open_file->second;
  const std::string& content = files_.at(file.name);
  std::size_t limit = content.size();
  if (auto failure = read_failures_.find(file.name); failure != read_failures_.end()) {
    if (file.position >= failure->second.second)
      throw FileError(failure->second.first, "injected read failure");
    // The read stops short at the failure point, and the next one throws. With 10 bytes, a failure
    // after 6 and reads of 4, the calls deliver 4, then 2, then fail.
    limit = std::min(limit, failure->second.second);
  }
  const std::size_t count = std::min(into.size(), limit - std::min(limit, file.position));
  std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(file.position), count, into.begin());
  file.position += count;
  return count;
}

void MemoryFileSystem::close(FileHandle handle) {
  const auto file = open_.find(handle);
  if (file == open_.end()) throw FileError(FileFailure::access_denied, "close of a handle not open");
  // Copied because the erase destroys the entry that holds it.
  const std::string name = file->second.name;
  open_.erase(file);
  // Unlike an open failure, this one is not erased, so each later close of the name fails too.
  if (auto failure = close_failures_.find(name); failure != close_failures_.end())
    throw FileError(failure->second, "injected close failure");
}

}  // namespace brelvank::platform
