/*
 * Uses POSIX descriptors as file handles: open_for_reading() hands one out, each read() continues
 * where the last one stopped, and close() gives it up. Failed opens and reads throw FileError.
 */
#include "platform/linux/linux_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace brelvank::platform {

// Placeholder until the file rules land: the name as given only.
bool LinuxFileSystem::current_directory_readable() { return true; }
FileHandle LinuxFileSystem::open_for_reading(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError(FileFailure::not_found, name);
  return fd;
}
std::size_t LinuxFileSystem::read(FileHandle handle, std::span<std::uint8_t> into) {
  const ssize_t n = ::read(handle, into.data(), into.size());
  if (n < 0) throw FileError(FileFailure::access_denied, "read");
  // May be less than into.size(); 0 means the end of the file.
  return static_cast<std::size_t>(n);
}
void LinuxFileSystem::close(FileHandle handle) { ::close(handle); }

}  // namespace brelvank::platform
