// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program's one wait: until a moment of real time, or until one of the
// sources that can bring it work has something (the window system's
// connection, the terminal, a signal). A signal handler wakes the wait
// through a pipe, so that a signal that comes just before the wait starts is
// not left lying until its end.

#include <cstdint>

namespace brelvank::platform {

// Makes the signal pipe; done before the handlers that notify it are
// installed. Safe to call again.
void open_signal_wake();
// From a signal handler: wakes the wait. Async-signal-safe, never blocks.
void notify_signal_wake();

// Which sources had something when the wait ended.
struct SourcesReady {
  bool window = false;
  bool terminal = false;
  bool signal = false;
  bool any() const { return window || terminal || signal; }
};

class SourceWait {
 public:
  // The descriptors to wait on, -1 for none.
  void set_window(int fd) { window_fd_ = fd; }
  void set_terminal(int fd) { terminal_fd_ = fd; }

  // Waits until the monotonic time until_ns at most (a time already past
  // only looks), ending early when a source has something; the signal pipe
  // is emptied on the way.
  SourcesReady wait(std::int64_t until_ns);

 private:
  int window_fd_ = -1;
  int terminal_fd_ = -1;
};

}  // namespace brelvank::platform
