// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/saver/saver_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/linux/window_icon.h"
#include "platform/linux/window_redraws.h"

namespace brelvank::platform {

namespace {

// The window a saver gives can go away at any moment (the saver destroys it
// once the screen is woken); the display library's own answer to a request
// on a window that is gone is to end the process. Here the window counts as
// lost, and the program ends by itself.
std::atomic<unsigned long> watched_window{0};
std::atomic<bool> window_lost{false};
std::atomic<int> errors_seen{0};

extern "C" int on_x_error(Display*, XErrorEvent* error) {
  errors_seen.fetch_add(1);
  if (error->resourceid == watched_window.load() &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    window_lost.store(true);
  }
  return 0;
}

// Whether the window exists on the display, and its size; the root window's
// id when asked for it. A short connection of its own, so that SDL is never
// handed a window that is not there.
struct WindowCheck {
  bool found = false;
  unsigned long id = 0;
  int width = 0;
  int height = 0;
};

WindowCheck check_window(const SaverWindowPlace& place) {
  WindowCheck check;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return check;
  check.id = place.root ? RootWindow(display, DefaultScreen(display)) : place.id;
  watched_window.store(check.id);
  const int errors_before = errors_seen.load();
  XWindowAttributes attributes{};
  const Status got = XGetWindowAttributes(display, check.id, &attributes);
  XSync(display, False);
  check.found = got != 0 && errors_seen.load() == errors_before;
  check.width = attributes.width;
  check.height = attributes.height;
  XCloseDisplay(display);
  return check;
}

std::string hex_id(unsigned long id) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "0x%lx", id);
  return text.data();
}

}  // namespace

SaverWindow::SaverWindow(SaverWindowPlace place) : place_(place) { pixel_table_.fill(xrgb_pixel({})); }

SaverWindow::~SaverWindow() {
  close();
  if (window_ != nullptr) {
    events_.detach();
    framebuffer_.release();
    if (!place_.own && !window_lost.load()) clear_foreign_window();
    // Another program's window stays: SDL lets go of it only.
    SDL_DestroyWindow(window_);
  }
  if (video_started_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
}

bool SaverWindow::available() {
  if (availability_known_) return video_started_ && (place_.own || window_ != nullptr);
  availability_known_ = true;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    reason_ = "no X display (DISPLAY is not set)";
    return false;
  }
  // The savers are X programs and name X windows: the X driver, whatever
  // else the desktop offers.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Signals are the process's; the screen saver is the saver's own business.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's own framebuffer (shared memory), never a renderer behind
  // it, as in the show's window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  XSetErrorHandler(on_x_error);
  if (!place_.own) {
    const WindowCheck check = check_window(place_);
    if (!check.found) {
      reason_ = place_.root ? "the root window cannot be had"
                            : "no window " + hex_id(place_.id) + " on the display";
      return false;
    }
    x_window_ = check.id;
  }
  video_started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!video_started_) {
    reason_ = std::string("the display cannot be reached: ") + SDL_GetError();
    return false;
  }
  XSetErrorHandler(on_x_error);
  // The raw events, to see another program's window destroyed.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  if (!place_.own && !take_window()) return false;
  return true;
}

bool SaverWindow::take_window() {
  window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(x_window_));
  if (window_ == nullptr) {
    reason_ = "the window " + hex_id(x_window_) + " cannot be drawn in: " + SDL_GetError();
    return false;
  }
  watch_foreign_window();
  return true;
}

void SaverWindow::watch_foreign_window() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // SDL asks for no events of a window it did not make. Its exposures, its
  // size and its end are what the picture needs; never its keys or its
  // buttons (which only one program may have, and which are the saver's).
  XSelectInput(info.info.x11.display, info.info.x11.window, ExposureMask | StructureNotifyMask);
  XFlush(info.info.x11.display);
}

void SaverWindow::clear_foreign_window() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // Nothing of the show is left behind: the window gets its own background
  // again (the desktop's, on the root window), as its owner painted it.
  XClearWindow(info.info.x11.display, info.info.x11.window);
  XSync(info.info.x11.display, False);
}

void SaverWindow::open() {
  screen().clear();
  if (open_) return;
  make_window();
  open_ = true;
  // The picture takes the text screen's place.
  text_.stop();
  redraw_all_ = true;
  timer_.restart();
  present();
}

void SaverWindow::make_window() {
  if (window_ready_) return;
  if (!available()) throw SurfaceUnavailable(reason_);
  if (place_.own && window_ == nullptr) {
    SDL_Rect usable{0, 0, 640, 480 + title_bar_allowance};
    SDL_GetDisplayUsableBounds(0, &usable);
    const WindowSize size = default_window_size(usable.w, usable.h);
    window_ = SDL_CreateWindow("BRELVANK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr)
      throw SurfaceUnavailable(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowIcon(window_, WindowIcon().surface());
  }
  if (SDL_GetWindowSurface(window_) == nullptr) {
    throw SurfaceUnavailable(std::string("no framebuffer for the window: ") + SDL_GetError());
  }
  events_.attach(window_);
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    timer_.set_refresh_ns(1'000'000'000 / mode.refresh_rate);
  }
  window_ready_ = true;
}

void SaverWindow::close() {
  if (!open_) return;
  // The last change is seen; the window keeps it, and stays for the text
  // screen until the program's end.
  present();
  open_ = false;
  framebuffer_.forget();
  scaler_ = SharpScaler{};
  drawn_ = {};
  sent_ = {};
}

void SaverWindow::show_text(const TextGrid& grid) {
  make_window();
  if (text_.show(grid)) {
    redraw_all_ = true;
    timer_.restart();
  }
  changed();
}

void SaverWindow::text_changed() {
  if (text_.note_change()) changed();
}

void SaverWindow::hold_text_until_key() {
  if (!text_.shown() || !window_ready_) return;
  // The program has gone: nothing is told of changes or close requests now.
  control_ = nullptr;
  change_listener_ = nullptr;
  present();
  while (!take_events()) {
    if (anything_to_present()) present();
    // Woken now and then all the same, so that a change waiting is shown.
    if (events_.descriptor() < 0) {
      SDL_Delay(250);
    } else if (!events_.events_queued()) {
      pollfd connection{events_.descriptor(), POLLIN, 0};
      ::poll(&connection, 1, 250);
    }
  }
  stop_text();
}

void SaverWindow::pump_events() {
  if (!video_started_) return;
  // Last of all: the end sequence it starts throws out of here.
  if (take_events() && control_ != nullptr) control_->close_requested();
}

bool SaverWindow::take_events() {
  bool end_requested = false;
  const bool redraw_before = redraw_all_ || send_all_;
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_QUIT:
        // Only a window of its own has keys; there any key ends the try.
        if (place_.own) end_requested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            end_requested = true;
            break;
          default:
            note_picture_redraw(event.window.event, redraw_all_, send_all_);
            break;
        }
        break;
      case SDL_SYSWMEVENT: {
        const XEvent& x_event = event.syswm.msg->msg.x11.event;
        if (x_event.type == DestroyNotify && x_event.xdestroywindow.window == x_window_)
          window_lost.store(true);
        break;
      }
      default:
        break;
    }
  }
  if (!redraw_before && (redraw_all_ || send_all_)) changed();
  // A window that is gone shows nothing more: the show ends.
  if (window_lost.load() && !place_.own) end_requested = true;
  return end_requested;
}

bool SaverWindow::present_if_due() {
  if (!anything_to_present() || !timer_.take_now()) return false;
  present();
  return true;
}

void SaverWindow::present() {
  if (!window_ready_ || window_lost.load()) return;
  if (text_.shown()) {
    present_text();
  } else if (open_) {
    present_to_framebuffer(redraw_all_);
  } else {
    return;
  }
  ++presents_;
}

void SaverWindow::present_text() {
  // Sent whole, as it is drawn.
  text_.draw_if_changed();
  redraw_all_ = false;
  send_all_ = false;
  framebuffer_.present_text(window_, text_.picture(), sent_);
}

void SaverWindow::present_to_framebuffer(bool redraw_all) {
  framebuffer_.present_picture(
      window_, redraw_all, send_all_,
      [this](const OutputImage& out, bool all) {
        draw_picture_changes(screen(), pixel_table_, scaler_, all, out, drawn_);
        redraw_all_ = false;
        return std::span<const OutputBand>(drawn_);
      },
      sent_);
}

}  // namespace brelvank::platform
