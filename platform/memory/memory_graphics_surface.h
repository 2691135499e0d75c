// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Display memory and palette a test can inspect; never shows anything.

#include <functional>

#include "platform/indexed_screen.h"

namespace brelvank::platform {

class MemoryGraphicsSurface final : public IndexedSurface {
 public:
  bool available() override { return available_; }
  void open() override {
    if (!available_ || fail_open_) throw SurfaceUnavailable("no surface in this test");
    screen().clear();
    open_ = true;
  }
  void close() override { open_ = false; }
  bool is_open() const override { return open_; }

  void set_available(bool available) { available_ = available; }
  // The display can be reached, but the window cannot be made.
  void set_fail_open(bool fail) { fail_open_ = fail; }
  // Called after every palette write, for tests that record them with a time.
  void observe_palette_writes(std::function<void(std::uint8_t, PaletteRegister)> observer) {
    palette_observer_ = std::move(observer);
  }
  int palette_writes() const { return palette_writes_; }
  int memory_changes() const { return memory_changes_; }
  // What a display that shows only what changed would draw again.
  using IndexedSurface::screen;

 private:
  void memory_written(std::size_t, std::size_t) override { ++memory_changes_; }
  void palette_written(std::uint8_t index, PaletteRegister colour, bool) override {
    ++palette_writes_;
    if (palette_observer_) palette_observer_(index, colour);
  }

  bool available_ = true;
  bool fail_open_ = false;
  bool open_ = false;
  int palette_writes_ = 0;
  int memory_changes_ = 0;
  std::function<void(std::uint8_t, PaletteRegister)> palette_observer_;
};

}  // namespace brelvank::platform
