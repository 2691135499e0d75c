// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/keyboard_reads.h"

#include <optional>
#include <stdexcept>

#include "services/error_code.h"
#include "services/key_word_translation.h"

namespace brelvank {

KeyboardReads::KeyboardReads(platform::Keyboard& keyboard, platform::StandardInput& standard_input,
                             std::function<void()> end_of_input)
    : keyboard_(keyboard),
      standard_input_(standard_input),
      end_of_input_(std::move(end_of_input)),
      redirected_(standard_input.redirected()),
      enhanced_(keyboard.enhanced()) {
  // Read from standard input, the keys' words are never taken; else the
  // reads take every word, but pass over some.
  keyboard_.set_words_read([redirected = redirected_, enhanced = enhanced_](std::uint16_t word) {
    return !redirected && translate_key_word(word, enhanced).kind != KeyWordKind::discarded;
  });
}

std::uint8_t KeyboardReads::read_input_byte() {
  const std::optional<std::uint8_t> byte = standard_input_.read_byte();
  if (byte) return *byte;
  end_of_input_();
  // end_of_input ends the program; should it ever come back, the reads must
  // not go on as if a byte had come.
  throw std::logic_error("end of standard input did not end the program");
}

std::string KeyboardReads::read_key_nowait() {
  if (redirected_) return std::string(1, static_cast<char>(read_input_byte()));
  for (;;) {
    if (!keyboard_.key_waiting()) return {};
    const TranslatedKeyWord key = translate_key_word(keyboard_.take_key_word(), enhanced_);
    switch (key.kind) {
      case KeyWordKind::character:
        return std::string(1, static_cast<char>(key.byte));
      case KeyWordKind::extended_key:
        return std::string{'\0', static_cast<char>(key.byte)};
      case KeyWordKind::discarded:
        return {};
      case KeyWordKind::break_word:
        break;  // dropped: the next key word, if any, is this call's
    }
  }
}

std::string KeyboardReads::wait_keys(std::int16_t count) {
  if (count < 0) raise_error(error::illegal_function_call);
  std::string text;
  text.reserve(static_cast<std::size_t>(count));
  while (text.size() < static_cast<std::size_t>(count)) {
    if (redirected_) {
      text.push_back(static_cast<char>(read_input_byte()));
      continue;
    }
    // Every status request is a tick of the pace, so this wait does not spin.
    while (!keyboard_.key_waiting()) {
    }
    const TranslatedKeyWord key = translate_key_word(keyboard_.take_key_word(), enhanced_);
    switch (key.kind) {
      case KeyWordKind::character:
        text.push_back(static_cast<char>(key.byte));
        break;
      case KeyWordKind::extended_key:
      case KeyWordKind::break_word:
        text.push_back('\0');
        break;
      case KeyWordKind::discarded:
        break;
    }
  }
  return text;
}

}  // namespace brelvank
