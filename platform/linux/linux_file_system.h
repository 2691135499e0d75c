#pragma once
// Files of the current directory, read-only, with the name rules of the show:
// the name as given, else its case-insensitive match in that directory.

#include "platform/file_system.h"

namespace brelvank::platform {

class LinuxFileSystem final : public FileSystem {
 public:
  // getcwd() succeeds.
  bool current_directory_readable() override;
  // Only regular files open: a directory, a FIFO or a device of that name is
  // refused as access_denied, and the open never waits on one. When several
  // names match without regard to case, the first in byte order is taken.
  FileHandle open_for_reading(const std::string& name) override;
  std::size_t read(FileHandle handle, std::span<std::uint8_t> into) override;
  void close(FileHandle handle) override;
};

}  // namespace brelvank::platform
