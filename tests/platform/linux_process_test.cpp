// SPDX-License-Identifier: GPL-2.0-or-later
// The process's terminal and signals, on a real pseudo-terminal.
#include "platform/linux/linux_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>

#include "platform/linux/terminal_repair.h"

namespace brelvank::platform {
namespace {

class NoControl final : public ProgramControl {
 public:
  void close_requested() override {}
  void termination_requested(int signal_number) override { _exit(100 + signal_number % 100); }
};

struct ChildResult {
  int status;
  termios before;
  termios during;
  termios after;
};

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The child's side of the handshake: tells the parent to look, then waits
// until it has (the terminal's input does not wait in raw mode).
void let_the_parent_look() {
  [[maybe_unused]] auto n = write(STDOUT_FILENO, "x", 1);
  char answer = 0;
  for (int tries = 0; tries < 5000 && read(STDIN_FILENO, &answer, 1) != 1; ++tries) usleep(1000);
}

// Runs body in a child whose standard input and output are a new terminal;
// "during" is the terminal's state when the child writes its first byte.
ChildResult run_on_terminal(const std::function<void()>& body) {
  int master = -1;
  ChildResult result{};
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    body();
    _exit(0);
  }
  tcgetattr(master, &result.before);
  char byte = 0;
  if (read(master, &byte, 1) == 1) {
    tcgetattr(master, &result.during);
    [[maybe_unused]] auto n = write(master, "y", 1);
  }
  // Drain until the child has gone, so it never blocks on a full terminal.
  char buffer[256];
  while (read(master, buffer, sizeof buffer) > 0) {
  }
  waitpid(child, &result.status, 0);
  tcgetattr(master, &result.after);
  close(master);
  return result;
}

TEST(LinuxProcess, RawInputForTheRunAndTheModesGivenBackAtTheEnd) {
  const ChildResult result = run_on_terminal([] {
    NoControl control;
    LinuxProcess process;
    process.start(control);
    if (!process.input_is_console()) _exit(2);
    let_the_parent_look();
    process.give_back();
    process.give_back();  // a second call changes nothing
  });
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 0);
  EXPECT_EQ(result.during.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_TRUE(same_modes(result.before, result.after));
}

TEST(LinuxProcess, ACrashStillGivesTheTerminalBack) {
  const ChildResult result = run_on_terminal([] {
    NoControl control;
    LinuxProcess process;
    process.start(control);
    note_terminal_touched();
    let_the_parent_look();
    std::raise(SIGSEGV);
  });
  ASSERT_TRUE(WIFSIGNALED(result.status));
  EXPECT_EQ(WTERMSIG(result.status), SIGSEGV);
  EXPECT_TRUE(same_modes(result.before, result.after));
}

TEST(LinuxProcess, ACrashOnATerminalNobodyReadsStillGivesItsModesBackAndDies) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    NoControl control;
    LinuxProcess process;
    process.start(control);
    note_terminal_touched();
    // The terminal takes no more output: the repair's bytes cannot go out.
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    const char block[1024] = {};
    for (int round = 0; round < 2; ++round) {
      while (write(STDOUT_FILENO, block, sizeof block) > 0) {
      }
      usleep(50'000);
    }
    fcntl(STDOUT_FILENO, F_SETFL, flags);
    std::raise(SIGSEGV);
    _exit(1);
  }
  // The parent never reads; it waits for the child to die, a while at most.
  int status = 0;
  pid_t ended = 0;
  for (int tries = 0; tries < 500 && ended == 0; ++tries) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) usleep(10'000);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    close(master);
    FAIL() << "the crash hung on the terminal";
  }
  termios after{};
  tcgetattr(master, &after);
  close(master);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(after.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG))
      << "the new terminal's own modes again";
}

TEST(LinuxProcess, TerminationSignalsReachTheProgramOnItsMainFlow) {
  const ChildResult result = run_on_terminal([] {
    NoControl control;
    LinuxProcess process;
    process.start(control);
    let_the_parent_look();
    kill(getpid(), SIGTERM);
    process.check_signals();  // ends the child with 100 + 15
    _exit(1);
  });
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 115);
}

TEST(LinuxProcess, ATerminationThatComesWhileTheProgramEndsIsKeptForTheStatus) {
  const ChildResult result = run_on_terminal([] {
    NoControl control;
    LinuxProcess process;
    process.start(control);
    let_the_parent_look();
    // Arrives after the last check, as the program ends by itself.
    kill(getpid(), SIGUSR1);
    process.give_back();
    _exit(process.late_termination());
  });
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), SIGUSR1);
  EXPECT_TRUE(same_modes(result.before, result.after));
}

}  // namespace
}  // namespace brelvank::platform
