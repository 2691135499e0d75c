// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The keyboard's hook for tests of the key sources: notes every code and
// passes it on, so that the shift state follows.

#include <cstdint>
#include <vector>

#include "platform/keyboard.h"

namespace brelvank::testing {

class RecordingHook final : public platform::ScanCodeHook {
 public:
  explicit RecordingHook(platform::Keyboard& keyboard) : keyboard_(keyboard) { keyboard_.install_hook(this); }
  ~RecordingHook() override { keyboard_.install_hook(nullptr); }
  RecordingHook(const RecordingHook&) = delete;
  RecordingHook& operator=(const RecordingHook&) = delete;
  void keyboard_hook(std::uint8_t code) override {
    codes.push_back(code);
    keyboard_.standard_handler(code);
  }
  std::vector<std::uint8_t> codes;

 private:
  platform::Keyboard& keyboard_;
};

}  // namespace brelvank::testing
