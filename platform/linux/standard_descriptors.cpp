// SPDX-License-Identifier: GPL-2.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/console_choice.h"

namespace brelvank::platform {

namespace {

// Sorts standard input, output and error by what each is connected to, using fstat, isatty and
// device numbers.
DescriptorKind kind_of(int fd) {
  struct stat status {};
  // Only EBADF proves the descriptor is not open; other failures leave its kind unknown.
  if (::fstat(fd, &status) != 0) return errno == EBADF ? DescriptorKind::closed : DescriptorKind::other;
  // Comes before the mode tests: a terminal is a character device too, and would end as other.
  if (::isatty(fd) == 1) return DescriptorKind::terminal;
  if (S_ISREG(status.st_mode)) return DescriptorKind::file;
  if (S_ISFIFO(status.st_mode)) return DescriptorKind::pipe;
  if (S_ISSOCK(status.st_mode)) return DescriptorKind::socket;
  if (S_ISCHR(status.st_mode)) {
    // The null device is whatever /dev/null is on this system.
    struct stat null_device {};
    // st_rdev identifies the device itself, so another node for it matches too.
    if (::stat("/dev/null", &null_device) == 0 && S_ISCHR(null_device.st_mode) &&
        null_device.st_rdev == status.st_rdev)
      return DescriptorKind::null_device;
  }
  // Directories, block devices and remaining character devices end here.
  return DescriptorKind::other;
}

}  // namespace

StandardDescriptors look_at_standard_descriptors() {
  return {kind_of(STDIN_FILENO), kind_of(STDOUT_FILENO), kind_of(STDERR_FILENO)};
}

}  // namespace brelvank::platform
