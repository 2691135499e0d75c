#pragma once
// The graphics screen as a canvas of the page: display memory and palette
// live here, the page converts them to pixels when it draws, at most once per
// animation frame and only after a change.

#include <array>
#include <cstdint>

#include "platform/graphics_surface.h"

namespace brelvank::platform {

class CanvasSurface final : public GraphicsSurface {
 public:
  bool available() override;
  void open() override;
  void close() override;
  bool is_open() const override { return open_; }
  std::span<std::uint8_t, display_memory_size> memory() override { return memory_; }
  void memory_changed() override { dirty_ = true; }
  void set_palette_register(std::uint8_t index, PaletteRegister colour) override;
  PaletteRegister palette_register(std::uint8_t index) const override;

  // The pace's slack work: asks the page for a frame when something changed.
  void present_if_changed();

 private:
  std::array<std::uint8_t, display_memory_size> memory_{};
  // Red, green, blue of each entry, as the page reads them.
  std::array<std::uint8_t, palette_entries * 3> palette_{};
  bool open_ = false;
  bool dirty_ = false;
};

}  // namespace brelvank::platform
