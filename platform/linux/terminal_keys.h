#pragma once
// The terminal on standard input in raw mode as a PC keyboard: its bytes and
// escape sequences become the codes the PC keyboard would send.

#include "platform/keyboard.h"

namespace brelvank::platform {

class TerminalKeySource {
 public:
  // Reads what the terminal has sent without waiting and delivers it.
  void poll(Keyboard& keyboard);
};

}  // namespace brelvank::platform
