// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A companion program run under ptrace and sent a signal at an exact moment
// of its work, the return of a chosen system call, whatever the machine's
// speed: for the tests that no signal leaves half an output behind.

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace brelvank::tools {

struct SystemCall {
  std::uint64_t number = 0;
  std::uint64_t arguments[6]{};
};

// A file made where none was: what every whole output starts with.
inline bool creates_a_new_file(const SystemCall& call) {
  const auto new_file = [](std::uint64_t flags) { return (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0; };
  if (call.number == SYS_openat) return new_file(call.arguments[2]);
#ifdef SYS_open
  if (call.number == SYS_open) return new_file(call.arguments[1]);
#endif
  return false;
}

inline bool makes_a_folder(const SystemCall& call) {
#ifdef SYS_mkdir
  if (call.number == SYS_mkdir) return true;
#endif
  return call.number == SYS_mkdirat;
}

inline bool renames(const SystemCall& call) {
#ifdef SYS_rename
  if (call.number == SYS_rename) return true;
#endif
  return call.number == SYS_renameat || call.number == SYS_renameat2;
}

// The moment: the count-th successful return (from 1) of a call that is_it.
struct TracedMoment {
  std::function<bool(const SystemCall&)> is_it;
  int count = 1;
};

struct TracedRun {
  bool traced = false;  // the machine lets a test trace its child
  bool sent = false;    // the moment came and the signal was sent
  int wait_status = 0;
};

// Runs program with arguments in folder, its standard error to
// folder/messages, stopped by ptrace at every system call, and sends it the
// signal as the moment's call returns.
inline TracedRun run_signalled(const std::string& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& folder, const TracedMoment& moment,
                               int signal_number) {
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string messages = (folder / "messages").string();

  TracedRun run;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int err = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, 2);
    // As a user's shell starts it: a test run in the background of a
    // script inherits Ctrl+C ignored, and the program would never see it.
    ::signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
    // The leak checker stops the process with ptrace of its own at the end.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  const auto wait_child = [&] {
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  };
  wait_child();
  if (!WIFSTOPPED(status)) return run;  // refused tracing or never started
  run.traced = true;
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  SystemCall call;
  int seen = 0;
  int pass = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, pass) != 0) break;
    pass = 0;
    wait_child();
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status)) continue;
    const int stop = WSTOPSIG(status);
    if (stop == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) continue;
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        call.number = info.entry.nr;
        std::copy(std::begin(info.entry.args), std::end(info.entry.args), std::begin(call.arguments));
      } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && !run.sent && !info.exit.is_error &&
                 moment.is_it(call) && ++seen == moment.count) {
        run.sent = ::kill(child, signal_number) == 0;
      }
    } else if ((status >> 16) == 0) {
      pass = stop;  // a signal on its way to the program: let it go on
    }
  }
  run.wait_status = status;
  return run;
}

}  // namespace brelvank::tools
