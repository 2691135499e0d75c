#pragma once
// The graphics screen as an SDL2 window titled "BRELVANK": the indexed 320x200
// surface converted through the palette into a streaming texture, shown at the
// 4:3 shape of a PC monitor.

#include <array>
#include <cstdint>
#include <span>

#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/linux/sdl_key_codes.h"
#include "platform/process_state.h"
#include "platform/sharp_scaler.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace brelvank::platform {

// The visible 64000 bytes of display memory through the table into 32-bit
// pixels, pitch_bytes apart row to row (the pitch of a locked texture).
void convert_picture(std::span<const std::uint8_t, display_memory_size> memory, const PixelTable& table,
                     std::uint32_t* pixels, int pitch_bytes);

// The whole factors by which the picture is first enlarged with hard pixel
// edges, so that the final smooth scaling to the letterbox only ever shrinks
// and every picture row comes out the same height.
struct UpscaleFactors {
  int horizontal = 1;
  int vertical = 1;
  friend bool operator==(const UpscaleFactors&, const UpscaleFactors&) = default;
};
UpscaleFactors sharp_upscale(int target_width, int target_height, int max_texture_size);

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
// The first size of the window: as large a 4:3 as fits the desktop's usable
// area with room for a title bar, 320n x 240n when a whole n comes close.
WindowSize default_window_size(int usable_width, int usable_height);

// When a present may happen: at most once per display refresh, on a grid of
// refresh periods, so that presents from the pace's 4 ms slices still reach
// the display's full rate.
class PresentSchedule {
 public:
  void set_refresh_ns(std::int64_t refresh_ns) { refresh_ns_ = refresh_ns > 0 ? refresh_ns : refresh_ns_; }
  std::int64_t refresh_ns() const { return refresh_ns_; }
  // Whether a present may happen at now_ns; when it may, it counts as made.
  bool take(std::int64_t now_ns) {
    if (started_ && now_ns < next_ns_) return false;
    next_ns_ = started_ ? next_ns_ + refresh_ns_ : now_ns + refresh_ns_;
    // Idle for longer than a refresh: the grid starts again from now.
    if (next_ns_ <= now_ns) next_ns_ = now_ns + refresh_ns_;
    started_ = true;
    return true;
  }
  // The next present may happen at once.
  void restart() { started_ = false; }

 private:
  std::int64_t refresh_ns_ = 1'000'000'000 / 60;
  std::int64_t next_ns_ = 0;
  bool started_ = false;
};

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
  void memory_changed() override { picture_dirty_ = true; }
  void set_palette_register(std::uint8_t index, PaletteRegister colour) override;
  PaletteRegister palette_register(std::uint8_t index) const override { return palette_[index]; }

  // The pace's slack work: window and key events (the close button ends the
  // program by throwing out of here, as its very last step), and presenting
  // when something changed and a display refresh has passed since the last.
  void pump_events();
  void present_if_due();

  // Shows the current state now, whatever the refresh.
  void present();
  // How many times the window was presented since it was made.
  std::uint64_t presents() const { return presents_; }
  bool fullscreen() const { return fullscreen_; }

 private:
  void toggle_fullscreen();
  void note_refresh_rate();
  void upload_picture();
  void fit_to_output();
  void destroy_window();

  Keyboard& keyboard_;
  HeldKeys held_keys_;
  ProgramControl* control_ = nullptr;
  std::array<std::uint8_t, display_memory_size> memory_{};
  std::array<PaletteRegister, palette_entries> palette_{};
  PixelTable pixel_table_;

  bool availability_known_ = false;
  bool video_started_ = false;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;   // 320x200, streaming, the converted surface
  SDL_Texture* upscaled_ = nullptr;  // the picture enlarged by whole factors
  bool render_targets_ = false;
  int max_texture_size_ = 0;
  int output_width_ = 0;
  int output_height_ = 0;
  ScreenRect shown_;
  UpscaleFactors upscale_;

  bool open_ = false;
  bool fullscreen_ = false;
  bool picture_dirty_ = false;  // display memory or palette changed: convert again
  bool redraw_ = false;         // the window needs drawing again (exposed, resized)
  PresentSchedule schedule_;
  std::uint64_t presents_ = 0;
};

}  // namespace brelvank::platform
