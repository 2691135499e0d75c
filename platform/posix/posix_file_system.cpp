// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace brelvank::platform {

namespace {

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; such a file
// is refused right after, and the flag is cleared for the regular file kept.
constexpr int open_flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

FileFailure failure_of(int error_number) {
  switch (error_number) {
    case ENOTDIR:
      return FileFailure::path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR:
      return FileFailure::access_denied;
    case EAGAIN:
    case ETXTBSY:
    case EBUSY:
      return FileFailure::sharing_violation;
    case EIO:
      return FileFailure::medium_error;
    default:
      return FileFailure::not_found;
  }
}

[[noreturn]] void fail(int error_number, const std::string& what) {
  throw FileError(failure_of(error_number), what + ": " + std::strerror(error_number));
}

// The descriptor, or -1 with errno set; EINTR retried.
int open_at(int directory, const char* name) {
  int fd;
  do {
    fd = ::openat(directory, name, open_flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void close_quietly(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

bool same_without_case(const char* a, const std::string& b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  std::size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return a[i] == '\0' && i == b.size();
}

// DOS names do not tell case: the entry of directory that matches base
// without regard to it, the first in byte order when several do.
std::optional<std::string> case_insensitive_match(DIR* directory, const std::string& base) {
  std::optional<std::string> match;
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    if (same_without_case(entry->d_name, base) && (!match || *match > entry->d_name)) match = entry->d_name;
  }
  return match;
}

// Opens name as given, else its case-insensitive match; the descriptor.
int open_resolved(const std::string& name) {
  const int fd = open_at(AT_FDCWD, name.c_str());
  if (fd >= 0) return fd;
  if (errno != ENOENT) fail(errno, name);

  const std::size_t slash = name.rfind('/');
  const std::string directory_name =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty()) fail(ENOENT, name);

  DIR* directory = ::opendir(directory_name.c_str());
  if (directory == nullptr) {
    // A directory named on the way that is not there is a missing path.
    if (slash != std::string::npos && (errno == ENOENT || errno == ENOTDIR))
      throw FileError(FileFailure::path_not_found, name + ": no such directory");
    fail(ENOENT, name);
  }
  const std::optional<std::string> match = case_insensitive_match(directory, base);
  int matched_fd = -1;
  int error_number = ENOENT;
  if (match) {
    matched_fd = open_at(::dirfd(directory), match->c_str());
    error_number = errno;
  }
  ::closedir(directory);
  if (matched_fd < 0) fail(error_number, name);
  return matched_fd;
}

}  // namespace

bool PosixFileSystem::current_directory_readable() {
  std::vector<char> buffer(256);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return true;
    if (errno != ERANGE || buffer.size() >= (1u << 20)) return false;
    buffer.resize(buffer.size() * 2);
  }
}

FileHandle PosixFileSystem::open_for_reading(const std::string& name) {
  const int fd = open_resolved(name);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error_number = errno;
    close_quietly(fd);
    fail(error_number, name);
  }
  if (!S_ISREG(status.st_mode)) {
    close_quietly(fd);
    fail(S_ISDIR(status.st_mode) ? EISDIR : EACCES, name);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int error_number = errno;
    close_quietly(fd);
    fail(error_number, name);
  }
  return fd;
}

std::size_t PosixFileSystem::read(FileHandle handle, std::span<std::uint8_t> into) {
  if (read_work_) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t now_ns = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    if (now_ns - last_served_ns_ >= serve_interval_ns) {
      last_served_ns_ = now_ns;
      // May end the program by throwing, before anything is read.
      read_work_();
    }
  }
  for (;;) {
    const ssize_t count = ::read(handle, into.data(), into.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    // A read is refused, not missing: only the medium's own failure differs.
    const int error_number = errno;
    throw FileError(error_number == EIO ? FileFailure::medium_error : FileFailure::access_denied,
                    std::string("read: ") + std::strerror(error_number));
  }
}

void PosixFileSystem::close(FileHandle handle) {
  // On Linux the descriptor is gone even when close reports EINTR, so it is
  // never retried.
  if (::close(handle) == 0 || errno == EINTR) return;
  const int error_number = errno;
  throw FileError(error_number == EIO ? FileFailure::medium_error : FileFailure::access_denied,
                  std::string("close: ") + std::strerror(error_number));
}

}  // namespace brelvank::platform
