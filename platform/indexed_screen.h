// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The graphics screen's state, once for every platform: display memory, the
// palette, and what changed since the picture was last presented. A surface
// only presents it, in its own way (a window's framebuffer, a canvas, a
// recorder's frames, nothing at all).
//
// Palette writes are compared with the colours of the last present only when
// the next one is due: an entry lit and put out again between two presents
// changes nothing on the screen, and costs nothing.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics_surface.h"
#include "platform/picture_row_marks.h"
#include "platform/sharp_scaler.h"

namespace brelvank::platform {

class IndexedScreen {
 public:
  std::span<std::uint8_t, display_memory_size> memory() { return memory_; }
  std::span<const std::uint8_t, display_memory_size> memory() const { return memory_; }
  // Display memory cleared to 0, as an opened surface shows it: all of the
  // picture is to be shown.
  void clear();
  // length bytes from offset were written.
  void memory_written(std::size_t offset, std::size_t length) {
    row_marks_.memory_written(memory_, offset, length);
  }

  // Whether the entry's colour differs from the one it had.
  bool set_palette_register(std::uint8_t index, PaletteRegister colour);
  PaletteRegister palette_register(std::uint8_t index) const { return palette_[index]; }
  std::span<const PaletteRegister, palette_entries> palette() const { return palette_; }

  // What a present must draw again, and the entries whose colour it shows
  // for the first time (a presenter's pixel table follows them).
  struct Changes {
    PictureRowMarks::Marks marks;
    std::bitset<palette_entries> colours;
  };
  // Whether the picture differs from the one the last take() presented.
  bool changed() const;
  // What changed since the last take(), which from now on counts as shown.
  Changes take();
  // A presenter's table of pixels, one for each entry, brought to the
  // colours that a take() showed first.
  void follow_colours(PixelTable& table, const Changes& changes,
                      std::uint32_t (*pixel_of)(PaletteRegister)) const;
  // Every row, every column: the marks of a picture drawn afresh.
  static PictureRowMarks::Marks whole_picture();

  // Which rows hold each entry, and the marks of memory written so far.
  const PictureRowMarks& row_marks() const { return row_marks_; }

 private:
  std::array<std::uint8_t, display_memory_size> memory_{};
  std::array<PaletteRegister, palette_entries> palette_{};
  std::array<PaletteRegister, palette_entries> shown_palette_{};
  std::bitset<palette_entries> entries_written_;
  PictureRowMarks row_marks_;
  bool all_changed_ = true;  // cleared, or never presented
};

// A graphics surface whose state is one IndexedScreen. What the program
// writes goes there; a surface hears of it, after the screen took it, only
// when it must do something at that moment.
class IndexedSurface : public GraphicsSurface {
 public:
  std::span<std::uint8_t, display_memory_size> memory() final { return screen_.memory(); }
  void memory_changed() final { memory_range_changed(0, display_memory_size); }
  void memory_range_changed(std::size_t offset, std::size_t length) final {
    screen_.memory_written(offset, length);
    memory_written(offset, length);
  }
  void set_palette_register(std::uint8_t index, PaletteRegister colour) final {
    palette_written(index, colour, screen_.set_palette_register(index, colour));
  }
  PaletteRegister palette_register(std::uint8_t index) const final { return screen_.palette_register(index); }

 protected:
  IndexedScreen& screen() { return screen_; }
  const IndexedScreen& screen() const { return screen_; }
  virtual void memory_written(std::size_t offset, std::size_t length) {
    static_cast<void>(offset);
    static_cast<void>(length);
  }
  // changed: the entry's colour differs from the one it had.
  virtual void palette_written(std::uint8_t index, PaletteRegister colour, bool changed) {
    static_cast<void>(index);
    static_cast<void>(colour);
    static_cast<void>(changed);
  }

 private:
  IndexedScreen screen_;
};

}  // namespace brelvank::platform
