// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/shared/whole_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "companions/shared/tool_errors.h"

namespace brelvank::tools {

namespace {

[[noreturn]] void cannot(const std::string& what, const std::string& path, int error_number) {
  throw FileProblem(path + ": cannot " + what + " (" + std::strerror(error_number) + ")");
}

// The first signal that came while a TerminationHeld lived.
volatile std::sig_atomic_t held_signal = 0;

extern "C" void hold_signal(int number) {
  if (held_signal == 0) held_signal = number;
}

// The signals that end a program unless it catches them, but for those its
// own doing raises (faults, a file too large), which cannot wait.
std::vector<int> ending_signals() {
  std::vector<int> signals{SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                           SIGPIPE, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU};
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) signals.push_back(number);
  return signals;
}

// A new file of our own beside its target: created exclusively, with the
// permissions a new file gets from the umask, written in full, then put in
// the target's place. Until the caller settles it, the old file stays under
// another name, so that it can be put back.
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
    if (!in_place_) ::unlink(path_.c_str());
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

  // The new file takes the target's name in one step; the old one, if
  // there is one, takes the temporary name in the same step.
  void put_in_place() {
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
      old_ = path_;
    } else if (errno == ENOENT) {
      if (::rename(path_.c_str(), target_.c_str()) != 0) cannot("be replaced", target_, errno);
    } else if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
      // A file system that cannot exchange two names: the old file steps
      // aside first, leaving the name empty for a moment.
      const std::string aside = path_ + "-old";
      if (::rename(target_.c_str(), aside.c_str()) == 0) {
        old_ = aside;
      } else if (errno != ENOENT) {
        cannot("be replaced", target_, errno);
      }
      if (::rename(path_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        if (!old_.empty() && ::rename(old_.c_str(), target_.c_str()) == 0) old_.clear();
        cannot("be replaced", target_, error);
      }
    } else {
      cannot("be replaced", target_, errno);
    }
    in_place_ = true;
  }

  // Undoes put_in_place: the old file gets its name back, or, where there
  // was none, the new one goes. Says whether that could be done.
  bool put_back() noexcept {
    if (old_.empty()) return ::unlink(target_.c_str()) == 0 || errno == ENOENT;
    if (::rename(old_.c_str(), target_.c_str()) != 0) return false;
    old_.clear();
    return true;
  }

  // The new file stays: the old one goes.
  void settle() noexcept {
    if (!old_.empty()) ::unlink(old_.c_str());
    old_.clear();
  }

  const std::string& target() const { return target_; }
  // Where the old file is while it is kept.
  const std::string& old_file() const { return old_; }

 private:
  std::string target_;
  std::string path_;
  std::string old_;
  int descriptor_ = -1;
  bool in_place_ = false;
};

}  // namespace

// Caught rather than blocked, as the colour reduction's threads would take
// a blocked one.
TerminationHeld::TerminationHeld() {
  struct sigaction hold {};
  hold.sa_handler = hold_signal;
  sigfillset(&hold.sa_mask);
  hold.sa_flags = SA_RESTART;
  for (int number : ending_signals()) {
    struct sigaction before {};
    if (::sigaction(number, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
    if (::sigaction(number, &hold, nullptr) == 0) taken_.push_back(number);
  }
}

TerminationHeld::~TerminationHeld() {
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  for (int number : taken_) ::sigaction(number, &by_default, nullptr);
  if (held_signal != 0) ::raise(held_signal);
}

bool TerminationHeld::signalled() { return held_signal != 0; }

void replace_whole_files(std::span<const OutputFile> files, const std::function<void()>& before_placing) {
  // Before the first temporary file, so that it is gone again by the time a
  // signal is acted on: a Ctrl+C then ends the program with the old files or
  // the new ones in place, never some of each, and no temporary file left.
  const TerminationHeld held;
  // The one refusal of a rename that can be seen beforehand.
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
  if (before_placing) before_placing();
  std::size_t placed = 0;
  try {
    for (; placed < written.size(); ++placed) written[placed]->put_in_place();
  } catch (const std::exception& problem) {
    // A rename refused after others were done (a shared folder where this
    // file belongs to someone else): the files already replaced get their
    // old contents back, so that the set stays one that was made together.
    std::string message = problem.what();
    for (std::size_t i = placed; i-- > 0;) {
      if (!written[i]->put_back()) {
        message += "; " + written[i]->target() + " could not be given back its old contents, which are in " +
                   written[i]->old_file();
      }
    }
    throw FileProblem(message);
  }
  for (auto& file : written) file->settle();
}

}  // namespace brelvank::tools
