// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/linux_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/linux/terminal_repair.h"
#include "platform/linux/wake_sources.h"

namespace brelvank::platform {

namespace {

// State the signal handlers read: set before they are installed.
termios saved_terminal_modes{};
termios raw_terminal_modes{};
volatile sig_atomic_t terminal_modes_saved = 0;
std::atomic<bool> raw_in_force{false};
std::atomic<int> pending_termination{0};
// Stays set once a termination signal came: the end sequence it starts must
// not wait long on output.
std::atomic<bool> termination_arrived{false};
std::atomic<bool> pending_stop{false};
std::atomic<bool> pending_continue{false};

// The fixed signals whose default ends the process without a core dump; the
// real-time signals are added at start. SIGQUIT dumps core by default, but
// ends the program like SIGTERM.
constexpr std::array fixed_termination_signals{SIGTERM, SIGHUP,    SIGQUIT,   SIGINT,  SIGUSR1,
                                               SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF, SIGPIPE,
                                               SIGPWR,  SIGSTKFLT, SIGIO};
// Those whose default dumps core: the terminal is repaired, then the signal
// does what it would have done.
constexpr std::array crash_signals{SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                   SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

struct sigaction saved_actions[NSIG];
bool action_saved[NSIG] = {};

bool in_foreground() {
  const pid_t group = tcgetpgrp(STDIN_FILENO);
  return group >= 0 && group == getpgrp();
}

// Raw input when the terminal is ours to change; a change from the background
// would stop the process (SIGTTOU) and upset the job in the foreground.
void take_terminal() {
  if (terminal_modes_saved == 0 || !in_foreground()) return;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_terminal_modes) == 0) raw_in_force.store(true);
}

void leave_terminal() {
  if (raw_in_force.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal_modes);
}

extern "C" void on_termination_signal(int signal_number) {
  const int saved_errno = errno;
  pending_termination.store(signal_number);
  termination_arrived.store(true);
  notify_signal_wake();
  errno = saved_errno;
}

extern "C" void on_stop_signal(int) {
  pending_stop.store(true);
  notify_signal_wake();
}
extern "C" void on_continue_signal(int) {
  pending_continue.store(true);
  notify_signal_wake();
}

extern "C" void on_crash_signal(int signal_number) {
  repair_terminal();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;
  if (sigaction(signal_number, &action, &saved_actions[signal_number]) == 0)
    action_saved[signal_number] = true;
}

// A termination signal that whoever started us ignores (nohup, a shell's
// background job) stays ignored.
void install_termination(int signal_number) {
  install(signal_number, on_termination_signal, SA_RESTART);
  if (action_saved[signal_number] && saved_actions[signal_number].sa_handler == SIG_IGN) {
    sigaction(signal_number, &saved_actions[signal_number], nullptr);
    action_saved[signal_number] = false;
  }
}

}  // namespace

void open_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the one that is closed: the lower ones are
    // open by now.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

bool is_termination_signal(int signal_number) {
  for (int s : fixed_termination_signals)
    if (s == signal_number) return true;
  return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
}

void repair_terminal() {
  if (raw_in_force.load()) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal_modes);
  repair_terminal_output();
}

void LinuxProcess::start(ProgramControl& control) {
  control_ = &control;
  input_is_console_ = terminal_is_console_ && isatty(STDIN_FILENO) == 1;
  termination_arrived.store(false);

  if (input_is_console_ && tcgetattr(STDIN_FILENO, &saved_terminal_modes) == 0) {
    // Raw input: no echo, no line editing, Ctrl+C and Ctrl+\ are keys, reads
    // never wait. Output processing stays as it was.
    raw_terminal_modes = saved_terminal_modes;
    raw_terminal_modes.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
    raw_terminal_modes.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
    raw_terminal_modes.c_cc[VMIN] = 0;
    raw_terminal_modes.c_cc[VTIME] = 0;
    terminal_modes_saved = 1;
  }

  // Interrupted calls go on where they can; the waits of the program wake
  // within milliseconds anyway.
  for (int s : fixed_termination_signals) install_termination(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install_termination(s);
  for (int s : crash_signals) install(s, on_crash_signal, static_cast<int>(SA_RESETHAND));
  install(SIGTSTP, on_stop_signal, SA_RESTART);
  install(SIGCONT, on_continue_signal, SA_RESTART);
  take_terminal();
  // A library that ends the process by itself (Xlib when the display is
  // lost or the window destroyed from outside) calls exit(): the terminal
  // is given back on that way out too.
  static const bool repair_at_exit = std::atexit([] { repair_terminal(); }) == 0;
  (void)repair_at_exit;
  started_ = true;
}

bool LinuxProcess::terminal_keys_live() const { return raw_in_force.load(); }

bool LinuxProcess::ending_on_signal() const { return termination_arrived.load(); }

void LinuxProcess::give_back() {
  if (!started_) return;
  started_ = false;
  leave_terminal();
  terminal_modes_saved = 0;
  // A termination that came while the program was ending by itself is kept
  // for the exit status.
  if (const int late = pending_termination.exchange(0); late != 0) late_termination_ = late;
  for (int s = 1; s < NSIG; ++s) {
    if (!action_saved[s]) continue;
    sigaction(s, &saved_actions[s], nullptr);
    action_saved[s] = false;
  }
}

void LinuxProcess::stop_for_job_control() {
  leave_terminal();
  release_terminal_output();
  // Stop as the signal would have stopped us, then take the terminal again
  // once continued, when it is ours.
  struct sigaction ours {};
  sigaction(SIGTSTP, nullptr, &ours);
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  pending_continue.store(false);
  take_terminal();
  // The console's screen settings again, unless continued in the background,
  // where they would be the foreground job's.
  const pid_t group = tcgetpgrp(STDOUT_FILENO);
  if (group >= 0 && group == getpgrp()) retake_terminal_output();
}

void LinuxProcess::check_signals() {
  if (!started_) return;
  if (pending_stop.exchange(false)) stop_for_job_control();
  if (pending_continue.exchange(false)) {
    // Continued after a stop we did not see (SIGSTOP), or moved to the
    // foreground: the terminal is taken again when it is ours.
    take_terminal();
  }
  const int signal_number = pending_termination.exchange(0);
  if (signal_number != 0 && control_ != nullptr) control_->termination_requested(signal_number);
}

}  // namespace brelvank::platform
