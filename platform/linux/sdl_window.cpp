#include "platform/linux/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/sdl_key_codes.h"
#include "platform/linux/window_icon.h"

namespace brelvank::platform {

namespace {

std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Room left above the window for the title bar the window manager adds.
constexpr int title_bar_allowance = 40;

}  // namespace

static_assert(std::endian::native == std::endian::little, "the conversion reads indices eight at a time");

void convert_picture(std::span<const std::uint8_t, display_memory_size> memory, const PixelTable& table,
                     std::uint32_t* pixels, int pitch_bytes) {
  const std::uint8_t* source = memory.data();
  auto* row_start = reinterpret_cast<std::uint8_t*>(pixels);
  for (int y = 0; y < surface_height; ++y) {
    auto* target = reinterpret_cast<std::uint32_t*>(row_start);
    // Eight indices per load, lowest address in the lowest byte; the lookups
    // then run independently of each other.
    for (int x = 0; x < surface_width; x += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, source + x, sizeof eight);
      for (int i = 0; i < 8; ++i) target[x + i] = table[(eight >> (8 * i)) & 0xFF];
    }
    source += surface_width;
    row_start += pitch_bytes;
  }
}

UpscaleFactors sharp_upscale(int target_width, int target_height, int max_texture_size) {
  const auto factor = [max_texture_size](int target, int size) {
    int n = std::max(1, (target + size - 1) / size);
    if (max_texture_size > 0) n = std::clamp(max_texture_size / size, 1, n);
    return n;
  };
  return {factor(target_width, surface_width), factor(target_height, surface_height)};
}

WindowSize default_window_size(int usable_width, int usable_height) {
  const int room_height = std::max(usable_height - title_bar_allowance, 48);
  // The largest 4:3 that fits, width a multiple of 4 so the height is whole.
  const ScreenRect fit = letterbox(std::max(usable_width, 64), room_height);
  const int fit_width = std::max(fit.width / 4 * 4, 64);
  // A whole multiple of the picture's width keeps its columns sharp; take it
  // unless it gives away much of the desktop.
  const int n = std::min(usable_width / 320, room_height / 240);
  if (n >= 1 && 320 * n * 5 >= fit_width * 4) return {320 * n, 240 * n};
  return {fit_width, fit_width / 4 * 3};
}

SdlWindow::SdlWindow(Keyboard& keyboard) : keyboard_(keyboard) { pixel_table_.fill(xrgb_pixel({})); }

SdlWindow::~SdlWindow() {
  close();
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
    // A present must never wait for the display's refresh.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    video_started_ = start_desktop_video();
  }
  return video_started_;
}

void SdlWindow::open() {
  memory_.fill(0);
  picture_dirty_ = true;
  if (open_) return;
  if (!available()) throw SurfaceUnavailable("no display can be reached");

  SDL_Rect usable{0, 0, 640, 480 + title_bar_allowance};
  SDL_GetDisplayUsableBounds(0, &usable);
  const WindowSize size = default_window_size(usable.w, usable.h);
  window_ = SDL_CreateWindow("BRELVANK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) SDL_SetWindowIcon(window_, WindowIcon().surface());
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 surface_width, surface_height);
  }
  if (picture_ == nullptr) {
    const std::string reason = SDL_GetError();
    destroy_window();
    throw SurfaceUnavailable("cannot open the window: " + reason);
  }
  SDL_SetWindowMinimumSize(window_, 160, 120);
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  // The picture is opaque: copied, never blended.
  SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    render_targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    max_texture_size_ = std::min(info.max_texture_width, info.max_texture_height);
  }
  note_refresh_rate();
  SDL_DisableScreenSaver();
  open_ = true;
  fullscreen_ = false;
  schedule_.restart();
  present();
}

void SdlWindow::close() {
  if (!open_) return;
  // The last change (the end of the exit fade) is seen before the window goes.
  present();
  destroy_window();
  open_ = false;
  fullscreen_ = false;
  SDL_EnableScreenSaver();
  // No key can be let go in a window that is gone.
  release_held_keys(held_keys_, keyboard_);
}

void SdlWindow::destroy_window() {
  if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  upscaled_ = nullptr;
  picture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  output_width_ = 0;
  output_height_ = 0;
}

void SdlWindow::set_palette_register(std::uint8_t index, PaletteRegister colour) {
  if (palette_[index] == colour) return;
  palette_[index] = colour;
  pixel_table_[index] = xrgb_pixel(colour);
  picture_dirty_ = true;
}

void SdlWindow::note_refresh_rate() {
  SDL_DisplayMode mode{};
  int hz = 60;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
  schedule_.set_refresh_ns(1'000'000'000 / hz);
}

void SdlWindow::toggle_fullscreen() {
  const bool wanted = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = wanted;
  }
  redraw_ = true;
}

void SdlWindow::pump_events() {
  if (!video_started_) return;
  bool close_requested = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool pressed = event.type == SDL_KEYDOWN;
        const bool repeat = event.key.repeat != 0;
        if (open_ && pressed && !repeat && event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
            (event.key.keysym.mod & KMOD_ALT) != 0) {
          toggle_fullscreen();
        }
        // Alt+Enter goes on to the keyboard too: its key word is one the
        // program's reads pass over.
        deliver_sdl_key(held_keys_, keyboard_, event.key.keysym.scancode, pressed, repeat);
        break;
      }
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            release_held_keys(held_keys_, keyboard_);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            close_requested = true;
            break;
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            if (open_) note_refresh_rate();
            redraw_ = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            redraw_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        picture_dirty_ = true;
        break;
      case SDL_QUIT:
        close_requested = true;
        break;
      default:
        break;
    }
  }
  // Last of all: the end sequence it starts closes this window and throws out
  // of here, so nothing may be left half done.
  if (close_requested && control_ != nullptr) control_->close_requested();
}

void SdlWindow::present_if_due() {
  if (!open_ || !(picture_dirty_ || redraw_)) return;
  if (schedule_.take(steady_ns())) present();
}

void SdlWindow::upload_picture() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
  convert_picture(memory_, pixel_table_, static_cast<std::uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(picture_);
  picture_dirty_ = false;
}

void SdlWindow::fit_to_output() {
  int width = 0;
  int height = 0;
  // In real pixels, which on a HiDPI screen are more than the window's size.
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
  if (width == output_width_ && height == output_height_) return;
  output_width_ = width;
  output_height_ = height;
  shown_ = letterbox(width, height);
  const UpscaleFactors factors = sharp_upscale(shown_.width, shown_.height, max_texture_size_);
  if (upscaled_ != nullptr && factors == upscale_) return;
  if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
  upscaled_ = nullptr;
  upscale_ = factors;
  if (!render_targets_) return;
  upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                surface_width * factors.horizontal, surface_height * factors.vertical);
  if (upscaled_ != nullptr) {
    SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(upscaled_, SDL_BLENDMODE_NONE);
  }
}

void SdlWindow::present() {
  if (!open_) return;
  if (picture_dirty_) upload_picture();
  fit_to_output();
  // Whole factors with hard edges first, then smooth to the 4:3 shape: each
  // picture row blurs at most at its edges, and all come out equally tall.
  SDL_Texture* source = picture_;
  if (upscaled_ != nullptr && SDL_SetRenderTarget(renderer_, upscaled_) == 0) {
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    source = upscaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect shown{shown_.x, shown_.y, shown_.width, shown_.height};
  SDL_RenderCopy(renderer_, source, nullptr, &shown);
  SDL_RenderPresent(renderer_);
  redraw_ = false;
  ++presents_;
}

}  // namespace brelvank::platform
