// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/window_text_console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/graphics_surface.h"

namespace brelvank::platform {

namespace {

bool descriptor_open(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) != -1; }

// One byte if the descriptor takes it at once, else none: a log nobody reads
// must never hold the show back. A writable pipe or socket takes one byte
// without waiting.
void write_at_once(int fd, std::uint8_t byte) {
  pollfd request{fd, POLLOUT, 0};
  if (::poll(&request, 1, 0) != 1 || (request.revents & POLLOUT) == 0) return;
  const ssize_t written = ::write(fd, &byte, 1);
  static_cast<void>(written);
}

}  // namespace

WindowTextConsole::WindowTextConsole(TextScreenWindow& window, bool window_reachable, int copy_fd,
                                     int printer_fd)
    : window_(window),
      window_reachable_(window_reachable),
      copy_fd_(copy_fd),
      printer_fd_(descriptor_open(printer_fd) ? printer_fd : -1) {}

void WindowTextConsole::copy(std::uint8_t byte) {
  if (copy_fd_ >= 0) write_at_once(copy_fd_, byte);
}

void WindowTextConsole::write_printer(std::uint8_t byte) {
  if (printer_fd_ >= 0) write_at_once(printer_fd_, byte);
}

void WindowTextConsole::set_mode(int columns, int rows) {
  grid_.set_mode(columns, rows);
  console_text_.reset();
  if (!window_reachable_) return;
  try {
    window_.show_text(grid_);
    shown_ = true;
  } catch (const SurfaceUnavailable&) {
    shown_ = false;
    window_reachable_ = false;
    if (window_lost_) window_lost_();
  }
}

void WindowTextConsole::put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  if (grid_.put(row, column, {character, attribute}) && shown_) window_.text_changed();
}

void WindowTextConsole::scroll_up(int top, int bottom, std::uint8_t attribute) {
  if (!grid_.scroll_up(top, bottom, attribute).empty() && shown_) window_.text_changed();
}

void WindowTextConsole::write_console(std::uint8_t byte) {
  copy(byte);
  if (!window_reachable_) return;
  // A grid the window no longer shows is not where the text goes: it gets
  // the start-up grid, as a run that never set a text mode does.
  console_text_.write(byte, shown_);
}

void WindowTextConsole::give_back() {
  // What was printed stays readable, as on a terminal: the window keeps it
  // until a key; a grid with nothing on it is not worth a wait.
  held_ = shown_ && window_.shows_text() && grid_.lowest_text_row(grid_.rows()) > 0;
  if (!held_) {
    shown_ = false;
    window_.stop_text();
  }
}

void WindowTextConsole::hold_report() {
  if (!held_) return;
  held_ = false;
  shown_ = false;
  window_.hold_text_until_key();
}

}  // namespace brelvank::platform
