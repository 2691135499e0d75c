#include "platform/linux/linux_process.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "platform/linux/terminal_repair.h"

namespace brelvank::platform {

namespace {

// State the signal handlers read: set before they are installed.
termios saved_terminal_modes{};
volatile sig_atomic_t terminal_modes_saved = 0;
std::atomic<int> pending_termination{0};

constexpr std::array termination_signals{SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr std::array crash_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction saved_termination[termination_signals.size()];
struct sigaction saved_crash[crash_signals.size()];
struct sigaction saved_sigpipe;

// Undoes the terminal changes with async-signal-safe calls only.
void repair_terminal() {
  if (terminal_modes_saved != 0) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal_modes);
  repair_terminal_output();
}

extern "C" void on_termination_signal(int signal_number) { pending_termination.store(signal_number); }

extern "C" void on_crash_signal(int signal_number) {
  repair_terminal();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void LinuxProcess::start(ProgramControl& control) {
  control_ = &control;
  input_is_console_ = isatty(STDIN_FILENO) == 1;

  if (input_is_console_ && tcgetattr(STDIN_FILENO, &saved_terminal_modes) == 0) {
    terminal_modes_saved = 1;
    // Raw input: no echo, no line editing, Ctrl+C and Ctrl+\ are keys, reads
    // never wait. Output processing stays as it was.
    termios raw = saved_terminal_modes;
    raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_termination_signal;
  for (std::size_t i = 0; i < termination_signals.size(); ++i) {
    sigaction(termination_signals[i], &action, &saved_termination[i]);
  }
  action.sa_handler = on_crash_signal;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    sigaction(crash_signals[i], &action, &saved_crash[i]);
  }
  // Output to a closed pipe is a write error, ignored as on DOS.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &saved_sigpipe);
  started_ = true;
}

void LinuxProcess::give_back() {
  if (!started_) return;
  started_ = false;
  if (terminal_modes_saved != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal_modes);
    terminal_modes_saved = 0;
  }
  for (std::size_t i = 0; i < termination_signals.size(); ++i) {
    sigaction(termination_signals[i], &saved_termination[i], nullptr);
  }
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    sigaction(crash_signals[i], &saved_crash[i], nullptr);
  }
  sigaction(SIGPIPE, &saved_sigpipe, nullptr);
}

void LinuxProcess::check_signals() {
  const int signal_number = pending_termination.exchange(0);
  if (signal_number != 0 && control_ != nullptr) control_->termination_requested(signal_number);
}

}  // namespace brelvank::platform
