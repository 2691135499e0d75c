// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/linux/sdl_key_codes.h"
#include "platform/linux/window_icon.h"
#include "platform/linux/window_redraws.h"

namespace brelvank::platform {

SdlWindow::SdlWindow(Keyboard& keyboard) : keys_(keyboard) { pixel_table_.fill(xrgb_pixel({})); }

SdlWindow::~SdlWindow() {
  close();
  text_.stop();
  take_window_away();
  if (video_started_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
}

namespace {

// Only a desktop display counts as reachable: left to itself SDL falls back
// to its offscreen driver and "succeeds" with no display at all, so the
// desktop drivers whose display is named in the environment are tried in
// turn. A driver the user names in SDL_VIDEODRIVER is honoured as it is.
bool start_desktop_video() {
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const struct {
    const char* driver;
    const char* display_variable;
  } desktops[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};
  for (const auto& desktop : desktops) {
    const char* display = std::getenv(desktop.display_variable);
    if (display == nullptr || *display == '\0') continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop.driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

}  // namespace

bool SdlWindow::available() {
  if (!availability_known_) {
    availability_known_ = true;
    // The process layer owns the termination signals; SDL must not turn them
    // into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The screen saver is held off only while the window is up.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's own framebuffer (shared memory on X11), never a renderer
    // behind it: without a GPU that renderer is a software GL stack of some
    // 100 MB and 30 threads, to draw what the scaler has already drawn.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A present must never wait for the display's refresh.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    video_started_ = start_desktop_video();
    start_times_.video_started_ns = steady_clock_ns();
  }
  return video_started_;
}

void SdlWindow::open() {
  screen().clear();
  if (open_) return;
  make_window();
  open_ = true;
  // The picture takes the text screen's place.
  text_.stop();
  redraw_all_ = true;
  timer_.restart();
  present();
  start_times_.first_present_ns = steady_clock_ns();
}

void SdlWindow::make_window() {
  if (window_ != nullptr) return;
  if (!available()) throw SurfaceUnavailable("no display can be reached");

  SDL_Rect usable{0, 0, 640, 480 + title_bar_allowance};
  SDL_GetDisplayUsableBounds(0, &usable);
  const WindowSize size = default_window_size(usable.w, usable.h);
  window_ = SDL_CreateWindow("BRELVANK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) SDL_SetWindowIcon(window_, WindowIcon().surface());
  start_times_.window_made_ns = steady_clock_ns();
  // A renderer only when the user names one, or when the display has no
  // framebuffer for a window (Wayland).
  bool ready = window_ != nullptr;
  if (ready && (std::getenv("SDL_RENDER_DRIVER") != nullptr || SDL_GetWindowSurface(window_) == nullptr)) {
    ready = open_renderer();
  }
  start_times_.framebuffer_had_ns = steady_clock_ns();
  if (!ready) {
    const std::string reason = SDL_GetError();
    destroy_window();
    throw SurfaceUnavailable("cannot open the window: " + reason);
  }
  SDL_SetWindowMinimumSize(window_, 160, 120);
  events_.attach(window_);
  note_refresh_rate();
  SDL_DisableScreenSaver();
  start_times_.screen_saver_held_ns = steady_clock_ns();
  fullscreen_ = false;
}

bool SdlWindow::open_renderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  return renderer_ != nullptr;
}

void SdlWindow::close() {
  if (!open_) return;
  // The last change (the end of the exit fade) is seen before the window goes.
  present();
  open_ = false;
  if (!keep_for_text_ && !text_.shown()) take_window_away();
}

void SdlWindow::take_window_away() {
  if (window_ == nullptr) return;
  if (fullscreen_) SDL_ShowCursor(SDL_ENABLE);
  destroy_window();
  fullscreen_ = false;
  SDL_EnableScreenSaver();
  // No key can be let go in a window that is gone.
  keys_.release_held_keys();
}

void SdlWindow::show_text(const TextGrid& grid) {
  make_window();
  if (text_.show(grid)) {
    redraw_all_ = true;
    timer_.restart();
  }
  changed();
}

void SdlWindow::text_changed() {
  if (text_.note_change()) changed();
}

void SdlWindow::stop_text() {
  text_.stop();
  if (!open_) take_window_away();
}

void SdlWindow::destroy_window() {
  events_.detach();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  framebuffer_.release();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  output_pixels_ = {};
  output_width_ = 0;
  output_height_ = 0;
  scaler_ = SharpScaler{};
  drawn_ = {};
  sent_ = {};
}

bool SdlWindow::anything_to_present() const {
  if (text_.shown()) return window_ != nullptr && (text_.change_waiting() || redraw_all_ || send_all_);
  return open_ && (redraw_all_ || send_all_ || screen().changed());
}

void SdlWindow::note_refresh_rate() {
  SDL_DisplayMode mode{};
  int hz = 60;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
  timer_.set_refresh_ns(1'000'000'000 / hz);
}

void SdlWindow::toggle_fullscreen() {
  const bool wanted = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = wanted;
    // Over a fullscreen picture the pointer is only in the way.
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  }
  redraw_all_ = true;
  changed();
}

void SdlWindow::pump_events() {
  if (!video_started_) return;
  bool close_requested = false;
  const bool redraw_before = redraw_all_ || send_all_;
  // One read of the connection, then SDL's queue taken empty without reading
  // again for every event.
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool pressed = event.type == SDL_KEYDOWN;
        const bool repeat = event.key.repeat != 0;
        if (window_ != nullptr && pressed && !repeat && event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
            (event.key.keysym.mod & KMOD_ALT) != 0) {
          toggle_fullscreen();
        }
        // Alt+Enter goes on to the keyboard too: its key word is one the
        // program's reads pass over. A repeat is one more press.
        keys_.deliver(sdl_key(event.key.keysym.scancode), pressed);
        break;
      }
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            keys_.release_held_keys();
            break;
          case SDL_WINDOWEVENT_CLOSE:
            close_requested = true;
            break;
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            if (window_ != nullptr) note_refresh_rate();
            redraw_all_ = true;
            break;
          default:
            note_picture_redraw(event.window.event, redraw_all_, send_all_);
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        redraw_all_ = true;
        break;
      case SDL_QUIT:
        close_requested = true;
        break;
      default:
        break;
    }
  }
  // The window's pixels or the display lost the picture: shown again soon.
  if (!redraw_before && (redraw_all_ || send_all_)) changed();
  // Last of all: the end sequence it starts closes this window and throws out
  // of here, so nothing may be left half done.
  if (close_requested && control_ != nullptr) control_->close_requested();
}

bool SdlWindow::present_if_due() {
  if (!anything_to_present() || !timer_.take_now()) return false;
  present();
  return true;
}

void SdlWindow::present() {
  if (window_ == nullptr) return;
  if (text_.shown()) {
    present_text();
    ++presents_;
    return;
  }
  if (!open_) return;
  if (renderer_ != nullptr) {
    present_to_renderer(redraw_all_);
  } else {
    present_to_framebuffer(redraw_all_);
  }
  ++presents_;
}

std::span<const OutputBand> SdlWindow::draw_picture(const OutputImage& out, bool redraw_all) {
  draw_picture_changes(screen(), pixel_table_, scaler_, redraw_all, out, drawn_);
  redraw_all_ = false;
  return drawn_;
}

void SdlWindow::present_to_framebuffer(bool redraw_all) {
  framebuffer_.present_picture(
      window_, redraw_all, send_all_,
      [this](const OutputImage& out, bool all) { return draw_picture(out, all); }, sent_);
}

void SdlWindow::present_to_renderer(bool redraw_all) {
  int width = 0;
  int height = 0;
  // In real pixels, which on a HiDPI screen are more than the window's size.
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
  if (texture_ == nullptr || width != output_width_ || height != output_height_) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    output_pixels_ = {};
    output_width_ = width;
    output_height_ = height;
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) return;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    output_pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    redraw_all = true;
  }
  const OutputImage out{output_pixels_.data(), width, height, width};
  const std::span<const OutputBand> bands = draw_picture(out, redraw_all);
  const bool send_all = redraw_all || send_all_;
  send_all_ = false;
  if (redraw_all) {
    SDL_UpdateTexture(texture_, nullptr, output_pixels_.data(), width * 4);
  } else {
    for (const OutputBand& band : bands) {
      const SDL_Rect rect{band.x, band.y, band.width, band.height};
      SDL_UpdateTexture(texture_, &rect,
                        output_pixels_.data() + static_cast<std::ptrdiff_t>(band.y) * width + band.x,
                        width * 4);
    }
  }
  if (send_all) {
    sent_.assign(1, {0, 0, width, height});
  } else {
    sent_.assign(bands.begin(), bands.end());
  }
  if (sent_.empty()) return;
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

}  // namespace brelvank::platform

namespace brelvank::platform {

void SdlWindow::present_text() {
  // Sent whole, as it is drawn.
  text_.draw_if_changed();
  redraw_all_ = false;
  send_all_ = false;
  if (renderer_ != nullptr) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
    if (texture_ == nullptr || width != output_width_ || height != output_height_) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      output_width_ = width;
      output_height_ = height;
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
      if (texture_ == nullptr) return;
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
      output_pixels_ =
          std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }
    text_.picture().show({output_pixels_.data(), width, height, width});
    SDL_UpdateTexture(texture_, nullptr, output_pixels_.data(), width * 4);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    sent_.assign(1, {0, 0, width, height});
    return;
  }
  framebuffer_.present_text(window_, text_.picture(), sent_);
}

namespace {

bool only_a_modifier(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_MODE:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool SdlWindow::handle_hold_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      // A key held from before repeats; only a new press counts, and as on a
      // PC, a shift key alone is no key.
      if (event.key.repeat != 0 || only_a_modifier(event.key.keysym.scancode)) return false;
      if (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0) {
        toggle_fullscreen();
        return false;
      }
      return true;
    case SDL_QUIT:
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return true;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          redraw_all_ = true;
          break;
        default:
          note_picture_redraw(event.window.event, redraw_all_, send_all_);
          break;
      }
      return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      redraw_all_ = true;
      return false;
    default:
      return false;
  }
}

void SdlWindow::hold_text_until_key() {
  if (!text_.shown() || window_ == nullptr) return;
  // The program has gone: nothing is told of changes or close requests now.
  control_ = nullptr;
  change_listener_ = nullptr;
  present();
  bool ended = false;
  while (!ended) {
    SDL_Event event;
    // Woken now and then all the same, so that a change waiting is shown.
    if (SDL_WaitEventTimeout(&event, 250) != 0) {
      ended = handle_hold_event(event);
      while (!ended && SDL_PollEvent(&event) != 0) ended = handle_hold_event(event);
    }
    if (!ended && anything_to_present()) present();
  }
  stop_text();
}

}  // namespace brelvank::platform
