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

bool titled(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool same = title == name;
  XFree(name);
  return same;
}

// A mapped window with the title among the root's children or theirs (a
// window manager reparents).
Window find(Display* display, Window parent, const std::string& title, int depth) {
  Window root_return = 0;
  Window parent_return = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root_return, &parent_return, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes{};
    if (titled(display, children[i], title) && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      found = children[i];
    } else if (depth > 0) {
      found = find(display, children[i], title, depth - 1);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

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
  XSetErrorHandler(ignore_errors);
  const std::string title = argv[2];
  const Window root = DefaultRootWindow(display);
  if (std::strcmp(argv[1], "gone") == 0) {
    while (find(display, root, title, 2) != 0) nap();
    std::printf("gone %lld\n", static_cast<long long>(realtime_ns()));
    return 0;
  }
  Window window = 0;
  while ((window = find(display, root, title, 2)) == 0) nap();
  std::printf("mapped %lld\n", static_cast<long long>(realtime_ns()));
  std::fflush(stdout);
  while (!any_lit(display, window)) nap();
  std::printf("picture %lld\n", static_cast<long long>(realtime_ns()));
  return 0;
}
