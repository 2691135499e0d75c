#pragma once
// The in-memory platform with a display that records every palette write
// with the pace's tick, for tests of the whole show.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"

namespace brelvank::testing {

// Make codes of the keys the tests press.
inline constexpr std::uint8_t key_a = 0x1E;
inline constexpr std::uint8_t key_x = 0x2D;
inline constexpr std::uint8_t key_f1 = 0x3B;
inline constexpr std::uint8_t key_f2 = 0x3C;
inline constexpr std::uint8_t key_f3 = 0x3D;

struct PaletteWrite {
  std::uint64_t tick;
  std::uint8_t index;
  platform::PaletteRegister colour;
};

class RecordingSurface final : public platform::GraphicsSurface {
 public:
  explicit RecordingSurface(const platform::Pace& pace) : pace_(pace) {}
  bool available() override { return available_; }
  void open() override {
    memory_.fill(0);
    open_ = true;
  }
  void close() override { open_ = false; }
  bool is_open() const override { return open_; }
  std::span<std::uint8_t, platform::display_memory_size> memory() override { return memory_; }
  void memory_changed() override {}
  void set_palette_register(std::uint8_t index, platform::PaletteRegister colour) override {
    palette_[index] = colour;
    writes.push_back({pace_.ticks(), index, colour});
    if (on_write) on_write(writes.back());
  }
  platform::PaletteRegister palette_register(std::uint8_t index) const override { return palette_[index]; }

  void set_available(bool available) { available_ = available; }

  std::vector<PaletteWrite> writes;
  std::function<void(const PaletteWrite&)> on_write;

 private:
  const platform::Pace& pace_;
  std::array<std::uint8_t, platform::display_memory_size> memory_{};
  std::array<platform::PaletteRegister, platform::palette_entries> palette_{};
  bool available_ = true;
  bool open_ = false;
};

class ShowTestPlatform final : public platform::Platform {
 public:
  platform::GraphicsSurface& graphics() override { return surface; }
  platform::TextConsole& console() override { return console_; }
  platform::Keyboard& keyboard() override { return keyboard_; }
  platform::StandardInput& standard_input() override { return standard_input_; }
  platform::TimeOfDay& time_of_day() override { return time_of_day_; }
  platform::Pace& pace() override { return pace_; }
  platform::FileSystem& files() override { return files_; }
  platform::ProcessState& process() override { return process_; }

  // A key pressed and released, as the keyboard sends it.
  void press(std::uint8_t make_code) {
    keyboard_.deliver(make_code);
    keyboard_.deliver(static_cast<std::uint8_t>(make_code | 0x80));
  }
  // The clock reads first, then second, then second again.
  void set_calibration_readings(std::uint32_t first, std::uint32_t second) {
    time_of_day_.set_source([this, first, second] { return readings_++ == 0 ? first : second; });
  }
  // A picture file with a header and no data.
  void add_empty_picture() {
    files_.add_file("brelvank.bin", std::string("\xFD\x00\xA0\x00\x00\x00\x00", 7));
  }

  platform::MemoryPace pace_;
  RecordingSurface surface{pace_};
  platform::MemoryTextConsole console_;
  platform::Keyboard keyboard_{pace_};
  platform::MemoryStandardInput standard_input_;
  platform::MemoryTimeOfDay time_of_day_;
  platform::MemoryFileSystem files_;
  platform::MemoryProcess process_;

 private:
  int readings_ = 0;
};

}  // namespace brelvank::testing
