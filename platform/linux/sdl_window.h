#pragma once
// The graphics screen as an SDL2 window titled "BRELVANK".

#include <array>

#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/process_state.h"

namespace brelvank::platform {

class SdlWindow final : public GraphicsSurface {
 public:
  explicit SdlWindow(Keyboard& keyboard);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void set_program_control(ProgramControl* control) { control_ = control; }

  bool available() override;
  void open() override;
  void close() override;
  bool is_open() const override { return open_; }
  std::span<std::uint8_t, display_memory_size> memory() override { return memory_; }
  void memory_changed() override { dirty_ = true; }
  void set_palette_register(std::uint8_t index, PaletteRegister colour) override;
  PaletteRegister palette_register(std::uint8_t index) const override { return palette_[index]; }

  // The pace's slack work: window and key events, and presenting when due.
  void pump_events();
  void present_if_due();

 private:
  Keyboard& keyboard_;
  ProgramControl* control_ = nullptr;
  std::array<std::uint8_t, display_memory_size> memory_{};
  std::array<PaletteRegister, palette_entries> palette_{};
  bool open_ = false;
  bool dirty_ = false;
};

}  // namespace brelvank::platform
