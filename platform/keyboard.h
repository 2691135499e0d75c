// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One PC keyboard. Its sources (window, terminal, a test script) deliver PC
// scan codes of set 1 here; they go to the installed hook, which passes on what
// it does not take to the standard handler, the model of the PC BIOS keyboard
// handler with its shift flags and key-word buffer.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/pc_keyboard_bios.h"
#include "platform/time_and_pace.h"

namespace brelvank::platform {

// Runs for every code the keyboard sends, in place of the standard handler.
class ScanCodeHook {
 public:
  virtual ~ScanCodeHook() = default;
  virtual void keyboard_hook(std::uint8_t code) = 0;
};

class Keyboard {
 public:
  explicit Keyboard(Pace& pace) : pace_(pace) {}

  // A code from a source, as the keyboard interrupt delivers it.
  void deliver(std::uint8_t code) {
    if (hook_ != nullptr) {
      hook_->keyboard_hook(code);
    } else {
      bios_.handle_scan_code(code);
    }
  }
  // nullptr puts the standard handler back in the hook's place.
  void install_hook(ScanCodeHook* hook) { hook_ = hook; }
  bool hook_installed() const { return hook_ != nullptr; }

  // The BIOS shift-flags byte (0040:0017h) before the current code.
  std::uint8_t shift_flags() const { return bios_.shift_flags(); }
  // Hands a code to the standard handler (the hook's "go on").
  void standard_handler(std::uint8_t code) { bios_.handle_scan_code(code); }

  // One status request of the keyboard service: one tick of the pace.
  bool key_waiting() {
    pace_.tick();
    return bios_.key_waiting();
  }
  // Takes the oldest key word out of the buffer; call only after key_waiting().
  std::uint16_t take_key_word() { return bios_.take_key_word(); }
  void flush_buffer() { bios_.flush_buffer(); }

  // Which key words the program's reads act on: some they pass over
  // (Alt+Enter's, which the window takes for fullscreen). Until told, all.
  void set_words_read(std::function<bool(std::uint16_t)> test) { words_read_ = std::move(test); }
  // Whether a key the program's reads act on waits in the buffer: the
  // platform's cue that the program is about to answer a key (or end on it).
  bool key_for_the_program() const {
    if (!bios_.key_waiting()) return false;
    return !words_read_ || bios_.any_key_word(words_read_);
  }

  // The keyboard counts as an enhanced (101/102-key) one.
  bool enhanced() const { return true; }

  PcKeyboardBios& bios() { return bios_; }

 private:
  Pace& pace_;
  ScanCodeHook* hook_ = nullptr;
  PcKeyboardBios bios_;
  std::function<bool(std::uint16_t)> words_read_;
};

// A standard input that is not a terminal feeds the keyboard reads byte by byte.
class StandardInput {
 public:
  virtual ~StandardInput() = default;
  virtual bool redirected() const = 0;
  // The next byte, or nothing at the end of the input.
  virtual std::optional<std::uint8_t> read_byte() = 0;
};

}  // namespace brelvank::platform
