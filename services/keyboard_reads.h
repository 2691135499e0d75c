// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show's two keyboard reads: a test for a typed key that never waits, and
// a wait for a number of characters. Both take key words out of the platform's
// keyboard buffer, or bytes from a redirected standard input. Neither echoes,
// starts key traps or runs poll points.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/keyboard.h"

namespace brelvank {

class KeyboardReads {
 public:
  // end_of_input ends the program through the end sequence; it never returns.
  // Whether standard input is redirected and the keyboard enhanced is noted here.
  KeyboardReads(platform::Keyboard& keyboard, platform::StandardInput& standard_input,
                std::function<void()> end_of_input);

  // The key text of the next typed key: 0, 1 or 2 bytes. With nothing typed it
  // costs one status request and builds no string.
  std::string read_key_nowait();
  // count characters; a delivered extended key and the break word each give
  // one NUL byte. A negative count raises 5.
  std::string wait_keys(std::int16_t count);

 private:
  std::uint8_t read_input_byte();

  platform::Keyboard& keyboard_;
  platform::StandardInput& standard_input_;
  std::function<void()> end_of_input_;
  bool redirected_;
  bool enhanced_;
};

}  // namespace brelvank
