#include "platform/linux/sdl_window.h"

namespace brelvank::platform {

// Placeholder until the window lands: no display can be reached.
SdlWindow::SdlWindow(Keyboard& keyboard) : keyboard_(keyboard) {}
SdlWindow::~SdlWindow() = default;
bool SdlWindow::available() { return false; }
void SdlWindow::open() { throw SurfaceUnavailable("no window yet"); }
void SdlWindow::close() { open_ = false; }
void SdlWindow::set_palette_register(std::uint8_t index, PaletteRegister colour) {
  palette_[index] = colour;
  dirty_ = true;
}
void SdlWindow::pump_events() {}
void SdlWindow::present_if_due() {}

}  // namespace brelvank::platform
