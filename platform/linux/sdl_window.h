// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The graphics screen as an SDL2 window titled "BRELVANK": the indexed 320x200
// surface scaled sharp to the 4:3 shape of a PC monitor, written straight
// into the window's framebuffer, and only the rows that changed sent on.
// Where the window is the console, it shows the text screen's grid as well,
// and stays while the text screen is set.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/indexed_screen.h"
#include "platform/keyboard.h"
#include "platform/linux/present_timer.h"
#include "platform/linux/text_screen_window.h"
#include "platform/linux/window_events.h"
#include "platform/linux/window_framebuffer.h"
#include "platform/linux/window_geometry.h"
#include "platform/linux/window_text_grid.h"
#include "platform/pc_key_sends.h"
#include "platform/process_state.h"
#include "platform/sharp_scaler.h"
#include "platform/text_grid.h"
#include "platform/text_picture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace brelvank::platform {

// When each step of bringing the window up ended, in steady-clock
// nanoseconds, 0 for a step not taken.
struct WindowStartTimes {
  std::int64_t video_started_ns = 0;  // the capability test: SDL's video and its display connection
  std::int64_t window_made_ns = 0;
  std::int64_t framebuffer_had_ns = 0;  // or the renderer made
  std::int64_t screen_saver_held_ns = 0;
  std::int64_t first_present_ns = 0;  // the framebuffer had and the cleared screen sent
};

class SdlWindow final : public IndexedSurface, public TextScreenWindow {
 public:
  explicit SdlWindow(Keyboard& keyboard);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void set_program_control(ProgramControl* control) { control_ = control; }

  bool available() override;
  void open() override;
  void close() override;
  // Whether the graphics screen is set; the window itself may stay for the
  // text screen (has_window()).
  bool is_open() const override { return open_; }
  bool has_window() const { return window_ != nullptr; }

  // The window as the console: closing the graphics screen leaves the
  // window up, for the text screen that follows.
  void keep_window_for_text() { keep_for_text_ = true; }
  // Shows the grid (kept by the caller, which tells of each change) in the
  // window, made if there is none; throws SurfaceUnavailable when it cannot
  // be made.
  void show_text(const TextGrid& grid) override;
  void text_changed() override;
  // The grid is no longer shown; the window goes unless the graphics screen
  // is set.
  void stop_text() override;
  bool shows_text() const override { return text_.shown(); }
  // After the program's end: the text shown stays until a key is pressed in
  // the window or its close button is, then the window goes. Keys then are
  // no one's; a termination signal ends the process as it would any other.
  void hold_text_until_key() override;

  // The pace's slack work: window and key events (the close button ends the
  // program by throwing out of here, as its very last step), and presenting
  // when something changed and a display refresh has passed since the last.
  void pump_events();
  // True when it presented.
  bool present_if_due();

  // For the pace: told of every change that may need a present (the
  // picture, an exposed or resized window) while the window is open.
  void set_change_listener(std::function<void()> listener) { change_listener_ = std::move(listener); }
  // Whether a present would show something.
  bool change_waiting() { return anything_to_present(); }
  std::int64_t refresh_ns() const { return timer_.refresh_ns(); }
  // When the display's refresh lets the next present happen (steady clock).
  std::int64_t next_present_ns() const { return timer_.next_present_ns(); }
  // The display connection's descriptor, -1 when there is none to wait on.
  int event_descriptor() const { return events_.descriptor(); }
  // Events already off the connection, waiting in a queue.
  bool events_queued() const { return events_.events_queued(); }

  // Shows the current state now, whatever the refresh.
  void present();
  // How many times the window was presented since it was made.
  std::uint64_t presents() const { return presents_; }
  // The parts of the window the last present sent.
  std::span<const OutputBand> last_sent() const { return sent_; }
  bool fullscreen() const { return fullscreen_; }
  // Whether the picture goes through an SDL renderer (SDL_RENDER_DRIVER set,
  // or no framebuffer to be had) rather than the window's framebuffer.
  bool uses_renderer() const { return renderer_ != nullptr; }
  const WindowStartTimes& start_times() const { return start_times_; }
  SDL_Window* sdl_window() const { return window_; }

 private:
  bool anything_to_present() const;
  void make_window();
  void take_window_away();
  void present_text();
  bool handle_hold_event(const SDL_Event& event);
  void memory_written(std::size_t, std::size_t) override { changed(); }
  void palette_written(std::uint8_t, PaletteRegister, bool colour_changed) override {
    if (colour_changed) changed();
  }
  void changed() {
    if (window_ != nullptr && change_listener_) change_listener_();
  }
  void toggle_fullscreen();
  void note_refresh_rate();
  bool open_renderer();
  void present_to_framebuffer(bool redraw_all);
  void present_to_renderer(bool redraw_all);
  // The picture's changes scaled into out; the bands drawn.
  std::span<const OutputBand> draw_picture(const OutputImage& out, bool redraw_all);
  void destroy_window();

  PhysicalKeyboard keys_;
  ProgramControl* control_ = nullptr;
  PixelTable pixel_table_;  // the colours of the last present
  SharpScaler scaler_;

  bool availability_known_ = false;
  bool video_started_ = false;
  WindowStartTimes start_times_;

  SDL_Window* window_ = nullptr;
  WindowFramebuffer framebuffer_;
  // The renderer path: the scaled picture at the output's size, and its texture.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> output_pixels_;
  int output_width_ = 0;
  int output_height_ = 0;

  bool open_ = false;
  bool keep_for_text_ = false;
  WindowTextGrid text_;
  bool fullscreen_ = false;
  bool redraw_all_ = false;  // the window's pixels are new (resized, fullscreen): draw them all
  bool send_all_ = false;    // the window was exposed: send all of it again
  std::vector<OutputBand> drawn_;
  std::vector<OutputBand> sent_;
  PresentTimer timer_;
  std::uint64_t presents_ = 0;
  std::function<void()> change_listener_;
  WindowEventSource events_;
};

}  // namespace brelvank::platform
