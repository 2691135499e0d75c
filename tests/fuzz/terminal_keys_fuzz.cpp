// SPDX-License-Identifier: GPL-2.0-or-later
// Whatever bytes a terminal sends, at whatever pace, the key decoder types
// whole keys: every key it presses it releases again before the byte is
// done, a break only ever follows its make, and once the bytes stop and the
// time-out passes nothing is left open.
//
// The input is pairs of bytes: the milliseconds since the pair before, then
// the byte the terminal sent. A pause of a millisecond or more is a poll that
// found nothing first, as the terminal's reader settles the decoder then.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/linux/terminal_key_decoder.h"
#include "platform/pc_scan_codes.h"

namespace {

using brelvank::platform::TerminalKeyDecoder;
namespace scan = brelvank::platform::scan;

// The keys held down by the codes so far: plain keys and grey (E0h) keys apart.
class HeldKeys {
 public:
  void take(const std::vector<std::uint8_t>& codes) {
    for (const std::uint8_t code : codes) {
      if (code == scan::grey_prefix) {
        if (grey_next_) std::abort();  // two prefixes in a row
        grey_next_ = true;
        continue;
      }
      if (code == scan::pause_prefix) std::abort();  // no terminal byte is Pause
      const bool make = (code & scan::break_bit) == 0;
      bool& held = held_[grey_next_ ? 1 : 0][static_cast<std::size_t>(code & 0x7F)];
      grey_next_ = false;
      if (held == make) std::abort();  // a key pressed twice, or released unpressed
      held = make;
      count_ += make ? 1 : -1;
    }
  }
  bool any() const { return count_ != 0 || grey_next_; }

 private:
  std::array<std::array<bool, 128>, 2> held_{};
  int count_ = 0;
  bool grey_next_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TerminalKeyDecoder decoder;
  HeldKeys held;
  std::vector<std::uint8_t> codes;
  std::int64_t now_ms = 1000;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    if (data[i] > 0) {
      now_ms += data[i];
      decoder.settle(now_ms, codes);
    }
    decoder.feed(data[i + 1], now_ms, codes);
    held.take(codes);
    codes.clear();
    if (held.any()) std::abort();
  }
  decoder.settle(now_ms + TerminalKeyDecoder::escape_timeout_ms, codes);
  held.take(codes);
  if (held.any() || decoder.open()) std::abort();
  return 0;
}
