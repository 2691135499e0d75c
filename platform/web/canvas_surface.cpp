// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/canvas_surface.h"

#include <algorithm>

namespace brelvank::platform {

namespace {
// A canvas's image data holds red, green, blue, alpha in that byte order,
// which is a 32-bit XRGB pixel read backwards on a little-endian machine:
// the scaler mixes the three channels alike, so a table with red and blue
// exchanged gives pixels the canvas takes as they are.
std::uint32_t canvas_pixel(PaletteRegister colour) {
  return xrgb_pixel({colour.blue, colour.green, colour.red});
}
}  // namespace

CanvasSurface::CanvasSurface() { canvas_pixels_.fill(canvas_pixel({})); }

bool CanvasSurface::available() { return page::graphics_available(); }

void CanvasSurface::open() {
  screen().clear();
  changed();
  if (open_) return;
  page::open_graphics();
  open_ = true;
  redraw_all_ = true;
  present();
}

void CanvasSurface::close() {
  if (!open_) return;
  // The end of the exit fade stays on the page.
  present();
  page::close_graphics();
  open_ = false;
}

void CanvasSurface::present_if_due() {
  if (!open_) return;
  if (page::graphics_canvas_size() != size_) redraw_all_ = true;
  if (!redraw_all_ && !screen().changed()) return;
  if (page::frame_passed()) present();
}

void CanvasSurface::present() {
  const page::CanvasSize size = page::graphics_canvas_size();
  if (size != size_ || pixels_.empty()) {
    size_ = size;
    pixels_.assign(static_cast<std::size_t>(std::max(size.width, 1)) *
                       static_cast<std::size_t>(std::max(size.height, 1)),
                   0);
    redraw_all_ = true;
  }
  const OutputImage out{pixels_.data(), size_.width, size_.height, size_.width};
  const IndexedScreen::Changes changes = screen().take();
  screen().follow_colours(canvas_pixels_, changes, canvas_pixel);
  if (redraw_all_) {
    scaler_.fill_bars(out);
    scaler_.draw(screen().memory(), canvas_pixels_, out, every_picture_row());
    const std::array<OutputBand, 1> whole{{{0, 0, size_.width, size_.height}}};
    page::present_graphics(pixels_.data(), size_, whole);
    redraw_all_ = false;
    return;
  }
  // Only the parts of the rows that hold what changed (a bulb's few
  // columns) are drawn and put on the canvas: each present costs the page's
  // main thread in proportion to its pixels.
  drawn_.clear();
  for (const PictureRowMarks::Area& area : changes.marks.marked_areas()) {
    const std::span<const OutputBand> bands =
        scaler_.draw(screen().memory(), canvas_pixels_, out, area.rows, area.columns);
    drawn_.insert(drawn_.end(), bands.begin(), bands.end());
  }
  page::present_graphics(pixels_.data(), size_, drawn_);
}

}  // namespace brelvank::platform
