// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/show_files/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "tools/show_files/tool_errors.h"

namespace brelvank::tools {

namespace {

[[noreturn]] void cannot(const std::string& what, const std::string& path, int error_number) {
  throw FileProblem(path + ": cannot " + what + " (" + std::strerror(error_number) + ")");
}

// A temporary file of our own beside the target: created exclusively, with
// the permissions a new file gets from the umask.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : target_(target) {
    for (int attempt = 0;; ++attempt) {
      path_ = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
      descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (descriptor_ >= 0) return;
      if (errno != EEXIST || attempt == 100) cannot("be written", target_, errno);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!renamed_) ::unlink(path_.c_str());
  }

  void write_all(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) cannot("be written", target_, errno);
      done += static_cast<std::size_t>(n);
    }
    // On the medium before the rename, so that a crash cannot leave the new
    // name on an empty file.
    if (::fsync(descriptor_) != 0) cannot("be written", target_, errno);
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) cannot("be written", target_, errno);
  }

  void rename_over_target() {
    if (::rename(path_.c_str(), target_.c_str()) != 0) cannot("be replaced", target_, errno);
    renamed_ = true;
  }

 private:
  std::string target_;
  std::string path_;
  int descriptor_ = -1;
  bool renamed_ = false;
};

}  // namespace

void replace_whole_files(std::span<const OutputFile> files) {
  // The one refusal of a rename that can be seen beforehand, so that it
  // does not come after another file has been replaced.
  for (const OutputFile& file : files) {
    struct stat status {};
    if (::stat(file.path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
      cannot("be replaced", file.path, EISDIR);
  }
  std::vector<std::unique_ptr<TemporaryFile>> written;
  for (const OutputFile& file : files) {
    written.push_back(std::make_unique<TemporaryFile>(file.path));
    written.back()->write_all(file.bytes);
  }
  for (auto& file : written) file->rename_over_target();
}

}  // namespace brelvank::tools
