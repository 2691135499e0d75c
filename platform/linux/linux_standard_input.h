// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A standard input that is a file or a pipe, read byte by byte.

#include <functional>

#include "platform/keyboard.h"

namespace brelvank::platform {

class LinuxStandardInput final : public StandardInput {
 public:
  // Redirected when fd is not a terminal; noted once, here.
  explicit LinuxStandardInput(int fd = 0);

  bool redirected() const override { return redirected_; }
  // The next byte, waiting for one as long as the input is open. The end of
  // the input and a read error are both the end; it stays the end.
  std::optional<std::uint8_t> read_byte() override;

  // Run every few milliseconds while a read waits for a pipe, so that window
  // events and termination signals are still seen.
  void set_wait_work(std::function<void()> work) { wait_work_ = std::move(work); }

 private:
  int fd_;
  bool redirected_;
  bool ended_ = false;
  std::function<void()> wait_work_;
};

}  // namespace brelvank::platform
