#pragma once
// A standard input that is a file or a pipe.

#include "platform/keyboard.h"

namespace brelvank::platform {

class LinuxStandardInput final : public StandardInput {
 public:
  LinuxStandardInput();
  bool redirected() const override { return redirected_; }
  std::optional<std::uint8_t> read_byte() override;

 private:
  bool redirected_ = false;
};

}  // namespace brelvank::platform
