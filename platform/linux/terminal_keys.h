// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The terminal on standard input in raw mode as a PC keyboard: what it sends
// is read without waiting, decoded, and delivered as the keyboard's codes.

#include <cstdint>
#include <vector>

#include "platform/keyboard.h"
#include "platform/linux/terminal_key_decoder.h"

namespace brelvank::platform {

class TerminalKeySource {
 public:
  explicit TerminalKeySource(int fd = 0) : fd_(fd) { codes_.reserve(256); }

  // Reads what the terminal has sent without waiting and delivers it.
  void poll(Keyboard& keyboard) { poll(keyboard, true); }
  // The same once the descriptor was seen readable; otherwise reads nothing
  // and only settles a sequence left open (a lone Esc) when its time is up.
  void poll(Keyboard& keyboard, bool readable);

  // The descriptor to wait on, -1 once nothing more can come from it.
  int descriptor() const { return closed_ ? -1 : fd_; }

 private:
  int fd_;
  bool closed_ = false;
  TerminalKeyDecoder decoder_;
  std::vector<std::uint8_t> codes_;
};

}  // namespace brelvank::platform
