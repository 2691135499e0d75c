// SPDX-License-Identifier: GPL-2.0-or-later
// Prints the set-1 codes that reach the keyboard from a real key source, and
// the key words the standard handler makes of them, one line each:
//   codes: 2A 1E 9E AA
//   words: 1E41
//
//   key_driver            the terminal on standard input, in raw mode
//   key_driver --window   a window of its own, under the X server of DISPLAY
//
// It prints "ready" once it listens, and ends with "bye" on SIGTERM (the
// window's close button too).

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/keyboard.h"
#include "platform/linux/linux_process.h"
#include "platform/linux/sdl_key_codes.h"
#include "platform/linux/terminal_keys.h"
#include "platform/memory/memory_time_and_pace.h"

namespace {

using namespace brelvank::platform;

class PrintingHook final : public ScanCodeHook {
 public:
  explicit PrintingHook(Keyboard& keyboard) : keyboard_(keyboard) { keyboard_.install_hook(this); }
  ~PrintingHook() override { keyboard_.install_hook(nullptr); }

  void keyboard_hook(std::uint8_t code) override {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", code);
    codes_ += hex;
    keyboard_.standard_handler(code);
  }

  // Prints what came since the last call.
  void flush() {
    if (codes_.empty()) return;
    std::string words;
    while (keyboard_.bios().key_waiting()) {
      char hex[6];
      std::snprintf(hex, sizeof hex, " %04X", keyboard_.take_key_word());
      words += hex;
    }
    // Raw mode keeps output processing, so a line feed still ends the line.
    std::printf("codes:%s\nwords:%s\n", codes_.c_str(), words.c_str());
    std::fflush(stdout);
    codes_.clear();
  }

 private:
  Keyboard& keyboard_;
  std::string codes_;
};

class StopOnRequest final : public ProgramControl {
 public:
  void close_requested() override { stop = true; }
  void termination_requested(int) override { stop = true; }
  bool stop = false;
};

int run_terminal(Keyboard& keyboard, PrintingHook& hook) {
  LinuxProcess process;
  StopOnRequest control;
  process.start(control);
  TerminalKeySource source;
  std::printf("ready\n");
  std::fflush(stdout);
  while (!control.stop) {
    source.poll(keyboard);
    hook.flush();
    process.check_signals();
    usleep(2000);
  }
  process.give_back();
  std::printf("bye\n");
  return 0;
}

std::atomic<bool> terminated{false};
extern "C" void on_terminate(int) { terminated.store(true); }

int run_window(Keyboard& keyboard, PrintingHook& hook) {
  signal(SIGTERM, on_terminate);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("KEYDRIVER", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 200, 0);
  if (window == nullptr) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  PhysicalKeyboard keys(keyboard);
  bool stop = false;
  while (!stop && !terminated.load()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 10) == 0) continue;
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        keys.deliver(sdl_key(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          std::printf("focus\n");
          std::fflush(stdout);
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys.release_held_keys();
        break;
      case SDL_QUIT:
        stop = true;
        break;
      default:
        break;
    }
    hook.flush();
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  std::printf("bye\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  MemoryPace pace;
  Keyboard keyboard(pace);
  PrintingHook hook(keyboard);
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return run_window(keyboard, hook);
  return run_terminal(keyboard, hook);
}
