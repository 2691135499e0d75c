// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/window_events.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace brelvank::platform {

namespace {

// The display library's own queue, looked at without reading the connection
// (XEventsQueued with QueuedAlready). SDL has already loaded the library; it
// is found, not loaded again.
using EventsQueued = int (*)(void*, int);
constexpr int queued_already = 0;

EventsQueued find_events_queued() {
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  auto* found = reinterpret_cast<EventsQueued>(dlsym(library, "XEventsQueued"));
  // The library stays loaded by SDL; this reference is not needed to keep it.
  dlclose(library);
  return found;
}

}  // namespace

void WindowEventSource::attach(SDL_Window* window) {
  detach();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
    events_queued_ = find_events_queued();
    if (events_queued_ == nullptr) return;
    display_ = info.info.x11.display;
    descriptor_ = ConnectionNumber(info.info.x11.display);
  }
#endif
}

void WindowEventSource::detach() {
  descriptor_ = -1;
  display_ = nullptr;
  events_queued_ = nullptr;
}

bool WindowEventSource::events_queued() const {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
  return display_ != nullptr && events_queued_(display_, queued_already) > 0;
}

}  // namespace brelvank::platform
