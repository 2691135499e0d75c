// SPDX-License-Identifier: GPL-2.0-or-later
// A plain window of another program, for the screen saver to draw in:
// opens a window of WIDTH x HEIGHT that draws nothing itself, prints its X
// id (0x hexadecimal) on a line, and then only answers its events until it
// is ended (a signal, or the end of standard input).
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: foreign_window WIDTH HEIGHT\n", stderr);
    return 2;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SIGTERM ends it as it ends any program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "foreign_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("saver test window", 0, 0, std::atoi(argv[1]), std::atoi(argv[2]), 0);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    std::fprintf(stderr, "foreign_window: no X window: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("0x%lx\n", static_cast<unsigned long>(info.info.x11.window));
  std::fflush(stdout);
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 20) > 0) {
      char byte = 0;
      if (read(STDIN_FILENO, &byte, 1) <= 0) break;
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
