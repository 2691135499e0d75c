// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The graphics screen of the screen saver: the window a screen saver gives
// (another program's, by its id, or the root window), or one of its own to
// try the show in. The picture is drawn as the show's own window draws it,
// scaled sharp to 4:3 into the window's framebuffer at whatever size the
// window has, between black bars. Another program's window is only drawn
// in: never mapped, moved, resized or given new properties, and its keys
// are never asked for. The window is the text screen as well, in place of
// the picture: a screen saver has no terminal.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/indexed_screen.h"
#include "platform/linux/present_timer.h"
#include "platform/linux/text_screen_window.h"
#include "platform/linux/window_events.h"
#include "platform/linux/window_framebuffer.h"
#include "platform/linux/window_geometry.h"
#include "platform/linux/window_text_grid.h"
#include "platform/process_state.h"
#include "platform/sharp_scaler.h"
#include "platform/text_grid.h"
#include "platform/text_picture.h"

struct SDL_Window;
struct SDL_Surface;

namespace brelvank::platform {

// Where the picture goes.
struct SaverWindowPlace {
  bool own = false;      // a window of its own, titled "BRELVANK"
  bool root = false;     // the screen's root window
  std::uint32_t id = 0;  // another program's window, when neither
};

class SaverWindow final : public IndexedSurface, public TextScreenWindow {
 public:
  explicit SaverWindow(SaverWindowPlace place);
  ~SaverWindow() override;
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  void set_program_control(ProgramControl* control) { control_ = control; }

  // The capability test: the display reached, and the window there to draw in.
  bool available() override;
  // Why available() answered false.
  const std::string& unavailable_reason() const { return reason_; }
  void open() override;
  void close() override;
  bool is_open() const override { return open_; }

  // The pace's slack work: the window's events. Its own window's close
  // button or a key in it, or another program's window going away, end the
  // program, by throwing out of here as the very last step.
  void pump_events();
  // True when it presented.
  bool present_if_due();
  void set_change_listener(std::function<void()> listener) { change_listener_ = std::move(listener); }
  bool change_waiting() const { return anything_to_present(); }
  std::int64_t refresh_ns() const { return timer_.refresh_ns(); }
  std::int64_t next_present_ns() const { return timer_.next_present_ns(); }
  int event_descriptor() const { return events_.descriptor(); }
  bool events_queued() const { return events_.events_queued(); }
  std::uint64_t presents() const { return presents_; }
  // Shows the current state now, whatever the refresh.
  void present();

  // The text screen: the grid shown in the window (its own made if need be)
  // until the picture takes its place.
  void show_text(const TextGrid& grid) override;
  void text_changed() override;
  void stop_text() override { text_.stop(); }
  bool shows_text() const override { return text_.shown(); }
  // After the program's end: the text shown stays until the process ends
  // (the saver's termination signal now ends it as any other program's), the
  // window given goes away, or in a window of its own a key or the close
  // button; a saver's window has no keys.
  void hold_text_until_key() override;

 private:
  bool anything_to_present() const {
    if (text_.shown()) return window_ready_ && (text_.change_waiting() || redraw_all_ || send_all_);
    return open_ && (redraw_all_ || send_all_ || screen().changed());
  }
  void memory_written(std::size_t, std::size_t) override { changed(); }
  void palette_written(std::uint8_t, PaletteRegister, bool colour_changed) override {
    if (colour_changed) changed();
  }
  void changed() {
    if ((open_ || text_.shown()) && change_listener_) change_listener_();
  }
  // The window ready to draw in, its own made if need be; throws
  // SurfaceUnavailable.
  void make_window();
  // The events taken; true when they end the program.
  bool take_events();
  void present_text();
  bool take_window();
  void watch_foreign_window();
  void clear_foreign_window();
  void present_to_framebuffer(bool redraw_all);

  SaverWindowPlace place_;
  ProgramControl* control_ = nullptr;
  PixelTable pixel_table_;
  SharpScaler scaler_;
  std::string reason_;

  bool availability_known_ = false;
  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  std::uintptr_t x_window_ = 0;
  WindowFramebuffer framebuffer_;

  bool window_ready_ = false;
  bool open_ = false;
  WindowTextGrid text_;
  bool redraw_all_ = false;
  bool send_all_ = false;
  std::vector<OutputBand> drawn_;
  std::vector<OutputBand> sent_;
  PresentTimer timer_;
  std::uint64_t presents_ = 0;
  std::function<void()> change_listener_;
  WindowEventSource events_;
};

}  // namespace brelvank::platform
