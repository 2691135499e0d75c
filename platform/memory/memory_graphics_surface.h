// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Display memory and palette a test can inspect; never shows anything.

#include <array>
#include <functional>

#include "platform/graphics_surface.h"
#include "platform/picture_row_marks.h"

namespace brelvank::platform {

class MemoryGraphicsSurface final : public GraphicsSurface {
 public:
  bool available() override { return available_; }
  void open() override {
    if (!available_ || fail_open_) throw SurfaceUnavailable("no surface in this test");
    memory_.fill(0);
    row_marks_.memory_cleared();
    open_ = true;
  }
  void close() override { open_ = false; }
  bool is_open() const override { return open_; }
  std::span<std::uint8_t, display_memory_size> memory() override { return memory_; }
  void memory_changed() override {
    ++memory_changes_;
    row_marks_.memory_written(memory_, 0, memory_.size());
  }
  void memory_range_changed(std::size_t offset, std::size_t length) override {
    ++memory_changes_;
    row_marks_.memory_written(memory_, offset, length);
  }
  void set_palette_register(std::uint8_t index, PaletteRegister colour) override {
    if (palette_[index] != colour) row_marks_.palette_written(index);
    palette_[index] = colour;
    ++palette_writes_;
    if (palette_observer_) palette_observer_(index, colour);
  }
  PaletteRegister palette_register(std::uint8_t index) const override { return palette_[index]; }

  void set_available(bool available) { available_ = available; }
  // The display can be reached, but the window cannot be made.
  void set_fail_open(bool fail) { fail_open_ = fail; }
  // Called after every palette write, for tests that record them with a time.
  void observe_palette_writes(std::function<void(std::uint8_t, PaletteRegister)> observer) {
    palette_observer_ = std::move(observer);
  }
  int palette_writes() const { return palette_writes_; }
  int memory_changes() const { return memory_changes_; }
  // The picture rows a display that shows only what changed would draw again.
  PictureRowMarks& row_marks() { return row_marks_; }

 private:
  std::array<std::uint8_t, display_memory_size> memory_{};
  std::array<PaletteRegister, palette_entries> palette_{};
  bool available_ = true;
  bool fail_open_ = false;
  bool open_ = false;
  int palette_writes_ = 0;
  int memory_changes_ = 0;
  PictureRowMarks row_marks_;
  std::function<void(std::uint8_t, PaletteRegister)> palette_observer_;
};

}  // namespace brelvank::platform
