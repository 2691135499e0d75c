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

#include "platform/indexed_screen.h"
#include "platform/sharp_scaler.h"
#include "platform/web/page_bridge.h"

namespace brelvank::platform {

class CanvasSurface final : public IndexedSurface {
 public:
  CanvasSurface();

  bool available() override;
  void open() override;
  void close() override;
  bool is_open() const override { return open_; }

  // The pace's slack work: draws what changed when the page has had a frame
  // since the last present.
  void present_if_due();
  // Whether a change waits to be drawn.
  bool change_waiting() const { return open_ && (redraw_all_ || screen().changed()); }
  // Told of every change while the surface is open, so that the pace can
  // show it when it is due.
  void set_change_listener(std::function<void()> listener) { change_listener_ = std::move(listener); }

 private:
  void memory_written(std::size_t, std::size_t) override { changed(); }
  void palette_written(std::uint8_t, PaletteRegister, bool colour_changed) override {
    if (colour_changed) changed();
  }
  // Draws what changed (all of it after a resize) and hands it to the page.
  void present();
  void changed() {
    if (open_ && change_listener_) change_listener_();
  }

  // The colours of the last present as pixels in the canvas's byte order, red first.
  PixelTable canvas_pixels_{};
  SharpScaler scaler_;
  page::CanvasSize size_;
  std::vector<std::uint32_t> pixels_;
  std::vector<OutputBand> drawn_;
  bool open_ = false;
  bool redraw_all_ = true;
  std::function<void()> change_listener_;
};

}  // namespace brelvank::platform
