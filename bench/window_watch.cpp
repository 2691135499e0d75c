// SPDX-License-Identifier: GPL-2.0-or-later
// Watches a top-level window on the X server for the window benchmark, and
// prints when each thing happened, in nanoseconds of the real-time clock
//   window_watch shown TITLE   "mapped NS" once the window is mapped, then
//                              "picture NS" once any of its pixels is not black
//   window_watch gone TITLE    "gone NS" once no window has that title
// It reads a few rows of the window each millisecond, not the whole window,
// so that it takes little from the program it watches.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/x_server_reader.h"

namespace {

std::int64_t realtime_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void nap() {
  const timespec ms{0, 1'000'000};
  nanosleep(&ms, nullptr);
}

bool any_lit(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  for (int i = 1; i < 16; ++i) {
    XImage* row = XGetImage(display, window, 0, attributes.height * i / 16,
                            static_cast<unsigned>(attributes.width), 1, AllPlanes, ZPixmap);
    if (row == nullptr) continue;
    bool lit = false;
    for (int x = 0; x < attributes.width && !lit; ++x) lit = (XGetPixel(row, x, 0) & 0xFFFFFF) != 0;
    XDestroyImage(row);
    if (lit) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "shown") != 0 && std::strcmp(argv[1], "gone") != 0)) {
    std::fputs("usage: window_watch shown|gone TITLE\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("window_watch: no X display\n", stderr);
    return 1;
  }
  brelvank::bench::ignore_x_errors();
  const std::string title = argv[2];
  if (std::strcmp(argv[1], "gone") == 0) {
    while (brelvank::bench::find_titled_window(display, title) != 0) nap();
    std::printf("gone %lld\n", static_cast<long long>(realtime_ns()));
    return 0;
  }
  Window window = 0;
  while ((window = brelvank::bench::find_titled_window(display, title)) == 0) nap();
  std::printf("mapped %lld\n", static_cast<long long>(realtime_ns()));
  std::fflush(stdout);
  while (!any_lit(display, window)) nap();
  std::printf("picture %lld\n", static_cast<long long>(realtime_ns()));
  return 0;
}
