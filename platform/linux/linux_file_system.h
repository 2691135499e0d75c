#pragma once
// Files of the current directory, read-only, with the name rules of the show:
// the name as given, else its one case-insensitive match in that directory.

#include "platform/file_system.h"

namespace brelvank::platform {

class LinuxFileSystem final : public FileSystem {
 public:
  bool current_directory_readable() override;
  FileHandle open_for_reading(const std::string& name) override;
  std::size_t read(FileHandle handle, std::span<std::uint8_t> into) override;
  void close(FileHandle handle) override;
};

}  // namespace brelvank::platform
