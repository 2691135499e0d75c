// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window system's events as the program's one wait sees them: the
// descriptor of the display connection they arrive on, and whether some
// already wait in a queue, read off the connection by another call (the
// reply a present waits for), where no descriptor shows them.

struct SDL_Window;

namespace brelvank::platform {

class WindowEventSource {
 public:
  // Takes the connection of the window just made; where the system gives
  // none (or no way to see its queue), descriptor() stays -1 and the events
  // must be fetched without waiting for them.
  void attach(SDL_Window* window);
  void detach();
  int descriptor() const { return descriptor_; }
  // Events already off the connection, in SDL's queue or the display library's.
  bool events_queued() const;

 private:
  int descriptor_ = -1;
  void* display_ = nullptr;
  int (*events_queued_)(void*, int) = nullptr;
};

}  // namespace brelvank::platform
