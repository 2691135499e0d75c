// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The bytes of a terminal in raw mode become the codes the PC keyboard would
// send for the keys that typed them. Pure: the bytes and the time come in, the
// codes go out.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brelvank::platform {

// Bytes from a terminal in, set-1 codes out. Each key becomes the make and
// break codes of the PC key that types it, inside the make and break codes of
// the Shift, Ctrl and Alt that the PC needs for it: 'A' is 2Ah 1Eh 9Eh AAh.
// Understands the xterm, VT220, rxvt and Linux console forms of F1-F12 and of
// the cursor and editing keys, with the modifiers where the terminal reports
// them; Esc before a key is Alt; characters of the PC character set beyond
// ASCII, sent as UTF-8, are typed with Alt and the keypad digits.
//
// A lone Esc is Esc once no byte has followed it for escape_timeout_ms. An
// incomplete or unknown sequence is dropped, never waited on.
class TerminalKeyDecoder {
 public:
  static constexpr std::int64_t escape_timeout_ms = 50;

  // One byte that arrived at now_ms; the codes of every key it completes are
  // appended to codes.
  void feed(std::uint8_t byte, std::int64_t now_ms, std::vector<std::uint8_t>& codes);
  // No byte has come since the last feed: settles a sequence left open for
  // the time-out.
  void settle(std::int64_t now_ms, std::vector<std::uint8_t>& codes);
  // A sequence is open and waits for more bytes or the time-out.
  bool open() const { return state_ != State::ground; }

 private:
  enum class State { ground, escape, csi, ss3, linux_function, utf8 };

  void ground_byte(std::uint8_t byte, std::int64_t now_ms, std::vector<std::uint8_t>& codes);
  void dispatch_csi(std::uint8_t final_byte, std::vector<std::uint8_t>& codes);
  void dispatch_ss3(std::uint8_t final_byte, std::vector<std::uint8_t>& codes);
  void reset();

  State state_ = State::ground;
  std::int64_t last_byte_ms_ = 0;
  // Parameter and intermediate bytes of a control sequence.
  char parameters_[24]{};
  std::size_t parameter_count_ = 0;
  bool overlong_ = false;
  // A UTF-8 character under way.
  std::uint32_t code_point_ = 0;
  int continuation_bytes_left_ = 0;
  int continuation_bytes_ = 0;
};

}  // namespace brelvank::platform
