// SPDX-License-Identifier: GPL-2.0-or-later
// Where the window's start-up time goes: the real window on the display named
// by DISPLAY, brought up as the show brings it up, each step timed.
//   window_start_measure [data folder=data]
// Prints, in milliseconds from the start of main: SDL's video and its display
// connection (the capability test), the window made, the cleared screen's
// first present (the framebuffer had), and the show's picture presented.
// SDL_RENDER_DRIVER=opengl (or another) shows the cost of a renderer instead.
// The dynamic loading before main is not in these figures; the window
// benchmark's "to window" is the whole of it.

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/linux/sdl_window.h"
#include "platform/memory/memory_time_and_pace.h"

namespace {

std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t start = steady_ns();
  const std::string data = argc > 1 ? argv[1] : "data";
  brelvank::platform::MemoryPace pace;
  brelvank::platform::Keyboard keyboard(pace);
  brelvank::platform::SdlWindow window(keyboard);
  if (!window.available()) {
    std::fputs("no display\n", stderr);
    return 1;
  }
  window.open();
  // The picture file: a 7-byte header, then the bytes from A000:0000.
  std::ifstream in(data + "/brelvank.bin", std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto memory = window.memory();
  for (std::size_t i = 7; i < file.size() && i - 7 < memory.size(); ++i) {
    memory[i - 7] = static_cast<std::uint8_t>(file[i]);
  }
  window.memory_changed();
  for (int e = 0; e < 256; ++e) {
    window.set_palette_register(static_cast<std::uint8_t>(e), {static_cast<std::uint8_t>(e & 63),
                                                               static_cast<std::uint8_t>((e >> 2) & 63), 32});
  }
  const std::int64_t before_picture = steady_ns();
  window.present();
  const std::int64_t picture = steady_ns();
  const auto& times = window.start_times();
  const auto ms = [](std::int64_t from, std::int64_t to) { return static_cast<double>(to - from) / 1e6; };
  std::printf("%s\n",
              window.uses_renderer() ? "through an SDL renderer" : "through the window's framebuffer");
  std::printf("video and display connection  %7.2f ms\n", ms(start, times.video_started_ns));
  std::printf("window made                   %7.2f ms (+%.2f)\n", ms(start, times.window_made_ns),
              ms(times.video_started_ns, times.window_made_ns));
  std::printf("framebuffer or renderer had   %7.2f ms (+%.2f)\n", ms(start, times.framebuffer_had_ns),
              ms(times.window_made_ns, times.framebuffer_had_ns));
  std::printf("screen saver held off         %7.2f ms (+%.2f)\n", ms(start, times.screen_saver_held_ns),
              ms(times.framebuffer_had_ns, times.screen_saver_held_ns));
  std::printf("first present                 %7.2f ms (+%.2f)\n", ms(start, times.first_present_ns),
              ms(times.screen_saver_held_ns, times.first_present_ns));
  std::printf("picture presented             %7.2f ms (+%.2f for the present itself)\n", ms(start, picture),
              ms(before_picture, picture));
  window.close();
  return 0;
}
