// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The graphics screen as a canvas of the page, the size of its box in device
// pixels: the picture goes through the palette and the sharp scaler into
// pixels here, and the page copies the bands that changed onto the canvas,
// only after a change and at most once per animation frame.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/graphics_surface.h"
#include "platform/picture_row_marks.h"
#include "platform/sharp_scaler.h"
#include "platform/web/page_bridge.h"

namespace brelvank::platform {

class CanvasSurface final : public GraphicsSurface {
 public:
  CanvasSurface();

  bool available() override;
  void open() override;
  void close() override;
  bool is_open() const override { return open_; }
  std::span<std::uint8_t, display_memory_size> memory() override { return memory_; }
  void memory_changed() override {
    marks_.memory_written(memory_, 0, display_memory_size);
    changed();
  }
  void memory_range_changed(std::size_t offset, std::size_t length) override {
    marks_.memory_written(memory_, offset, length);
    changed();
  }
  void set_palette_register(std::uint8_t index, PaletteRegister colour) override;
  PaletteRegister palette_register(std::uint8_t index) const override { return palette_[index]; }

  // The pace's slack work: draws what changed when the page has had a frame
  // since the last present.
  void present_if_due();
  // Whether a change waits to be drawn.
  bool change_waiting() const { return open_ && (redraw_all_ || marks_.marked().any()); }
  // Told of every change while the surface is open, so that the pace can
  // show it when it is due.
  void set_change_listener(std::function<void()> listener) { change_listener_ = std::move(listener); }

 private:
  // Draws what changed (all of it after a resize) and hands it to the page.
  void present();
  void changed() {
    if (open_ && change_listener_) change_listener_();
  }

  std::array<std::uint8_t, display_memory_size> memory_{};
  std::array<PaletteRegister, palette_entries> palette_{};
  // The palette as pixels in the canvas's byte order, red first.
  PixelTable canvas_pixels_{};
  PictureRowMarks marks_;
  SharpScaler scaler_;
  page::CanvasSize size_;
  std::vector<std::uint32_t> pixels_;
  bool open_ = false;
  bool redraw_all_ = true;
  std::function<void()> change_listener_;
};

}  // namespace brelvank::platform
