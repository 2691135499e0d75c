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

// The sources are registered once with the kernel (epoll), not handed over
// on every wait: the wait runs some 40 times a second, and looking at each
// descriptor anew every time costs more than the rest of the program.
class SourceWait {
 public:
  SourceWait();
  ~SourceWait();
  SourceWait(const SourceWait&) = delete;
  SourceWait& operator=(const SourceWait&) = delete;

  // The descriptors to wait on, -1 for none.
  void set_window(int fd) { change(window_fd_, fd, window_source); }
  void set_terminal(int fd) { change(terminal_fd_, fd, terminal_source); }

  // Waits until the monotonic time until_ns at most (a time already past
  // only looks), ending early when a source has something; the signal pipe
  // is emptied on the way.
  SourcesReady wait(std::int64_t until_ns);

 private:
  static constexpr int window_source = 0;
  static constexpr int terminal_source = 1;
  static constexpr int signal_source = 2;

  void change(int& registered, int fd, int source);
  SourcesReady wait_with_poll(std::int64_t until_ns);

  int epoll_fd_ = -1;
  int window_fd_ = -1;
  int terminal_fd_ = -1;
  int signal_fd_ = -1;
};

}  // namespace brelvank::platform
