// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A redirected standard input with scripted bytes.

#include <deque>

#include "platform/keyboard.h"

namespace brelvank::platform {

// Hands out scripted bytes one per read, in the order added, and gives nullopt once the queue is
// empty, until more are added; the redirected flag does not affect reads.
class MemoryStandardInput final : public StandardInput {
 public:
  bool redirected() const override { return redirected_; }
  std::optional<std::uint8_t> read_byte() override {
    if (bytes_.empty()) return std::nullopt;
    const std::uint8_t byte = bytes_.front();
    bytes_.pop_front();
    return byte;
  }
  void set_redirected(bool redirected) { redirected_ = redirected; }
  void add_bytes(std::string_view bytes) {
    // The cast keeps bytes from 80h up intact where char is signed.
    for (char c : bytes) bytes_.push_back(static_cast<std::uint8_t>(c));
  }

 private:
  bool redirected_ = false;
  std::deque<std::uint8_t> bytes_;
};

}  // namespace brelvank::platform
