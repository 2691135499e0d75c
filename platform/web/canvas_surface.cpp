#include "platform/web/canvas_surface.h"

#include <algorithm>

#include "platform/web/page_bridge.h"

namespace brelvank::platform {

bool CanvasSurface::available() { return page::graphics_available(); }

void CanvasSurface::open() {
  memory_.fill(0);
  dirty_ = true;
  if (open_) return;
  page::open_graphics(memory_.data(), palette_.data());
  open_ = true;
  page::present_now();
  dirty_ = false;
}

void CanvasSurface::close() {
  if (!open_) return;
  // The end of the exit fade stays on the page.
  page::present_now();
  page::close_graphics();
  open_ = false;
  dirty_ = false;
}

void CanvasSurface::set_palette_register(std::uint8_t index, PaletteRegister colour) {
  std::uint8_t* entry = palette_.data() + index * 3;
  if (entry[0] == colour.red && entry[1] == colour.green && entry[2] == colour.blue) return;
  entry[0] = colour.red;
  entry[1] = colour.green;
  entry[2] = colour.blue;
  dirty_ = true;
}

PaletteRegister CanvasSurface::palette_register(std::uint8_t index) const {
  const std::uint8_t* entry = palette_.data() + index * 3;
  return {entry[0], entry[1], entry[2]};
}

void CanvasSurface::present_if_changed() {
  if (!open_ || !dirty_) return;
  page::request_present();
  dirty_ = false;
}

}  // namespace brelvank::platform
