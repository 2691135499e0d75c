// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program's icon, the show's own picture made small by the build, as an
// SDL surface for SDL_SetWindowIcon; built from pixels compiled into the
// program, so it needs no file and works from any folder.

struct SDL_Surface;

namespace brelvank::platform {

class WindowIcon {
 public:
  WindowIcon();
  ~WindowIcon();
  WindowIcon(const WindowIcon&) = delete;
  WindowIcon& operator=(const WindowIcon&) = delete;

  // Null when SDL could not make the surface: the window then keeps the
  // desktop's default icon, which is no reason to stop the show.
  SDL_Surface* surface() const { return surface_; }

 private:
  SDL_Surface* surface_ = nullptr;
};

}  // namespace brelvank::platform
