// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The in-memory platform, recording every palette write with the pace's
// tick, for tests of the whole show.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"
#include "platform/pc_scan_codes.h"

namespace brelvank::testing {

// Make codes of the keys the tests press.
inline constexpr std::uint8_t key_a = platform::scan::a;
inline constexpr std::uint8_t key_x = platform::scan::x;
inline constexpr std::uint8_t key_f1 = platform::scan::f1;
inline constexpr std::uint8_t key_f2 = platform::scan::f2;
inline constexpr std::uint8_t key_f3 = platform::scan::f3;

struct PaletteWrite {
  std::uint64_t tick;
  std::uint8_t index;
  platform::PaletteRegister colour;
};

class ShowTestPlatform final : public platform::MemoryPlatform {
 public:
  ShowTestPlatform() {
    graphics.observe_palette_writes([this](std::uint8_t index, platform::PaletteRegister colour) {
      writes.push_back({pace.ticks(), index, colour});
      if (on_write) on_write(writes.back());
    });
  }

  // A key pressed and released, as the keyboard sends it.
  void press(std::uint8_t make_code) {
    keyboard.deliver(make_code);
    keyboard.deliver(platform::scan::break_of(make_code));
  }
  // The clock reads first, then second, then second again.
  void set_calibration_readings(std::uint32_t first, std::uint32_t second) {
    time_of_day.set_source([this, first, second] { return readings_++ == 0 ? first : second; });
  }
  // A picture file with a header and no data.
  void add_empty_picture() { files.add_file("brelvank.bin", std::string("\xFD\x00\xA0\x00\x00\x00\x00", 7)); }

  std::vector<PaletteWrite> writes;
  std::function<void(const PaletteWrite&)> on_write;

 private:
  int readings_ = 0;
};

}  // namespace brelvank::testing
