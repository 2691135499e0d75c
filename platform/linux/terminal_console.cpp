// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/linux/terminal_repair.h"

namespace brelvank::platform {

namespace {

constexpr std::string_view wrap_off = "\x1b[?7l";
constexpr std::string_view wrap_on = "\x1b[?7h";
constexpr std::string_view cursor_hidden = "\x1b[?25l";
constexpr std::string_view cursor_shown = "\x1b[?25h";
constexpr std::string_view attributes_reset = "\x1b[0m";
constexpr std::string_view screen_erased = "\x1b[2J";
constexpr std::string_view rest_of_screen_erased = "\x1b[J";
constexpr std::string_view home = "\x1b[H";

// The PC's colour numbers (blue is 1, red is 4) in the terminal's order
// (red is 1, blue is 4).
constexpr std::array<int, 8> terminal_colour{0, 4, 2, 6, 1, 5, 3, 7};

// What a character cell shows on a terminal that expects UTF-8: the show
// prints plain ASCII, and anything else must never reach the terminal as a
// control code or a broken sequence.
char shown_character(std::uint8_t character) {
  if (character == 0x00) return ' ';
  if (character < 0x20 || character >= 0x7F) return '?';
  return static_cast<char>(character);
}

// How long one wait for a descriptor to take more bytes lasts before the
// stall work runs.
constexpr int wait_slice_ms = 4;
// Once the program is ending on a signal, how long its output may wait in
// all: enough for a slow terminal to take the sequences that give it back,
// short enough that the end is not held up by a reader that never reads.
constexpr int ending_wait_ms = 20;

bool descriptor_open(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) != -1; }

}  // namespace

TerminalConsole::TerminalConsole() : TerminalConsole(STDOUT_FILENO, 4) {}

TerminalConsole::TerminalConsole(int output_fd, int printer_fd)
    : output_fd_(output_fd),
      printer_fd_(descriptor_open(printer_fd) ? printer_fd : -1),
      output_is_screen_(isatty(output_fd) == 1),
      ending_wait_left_ms_(ending_wait_ms) {}

void TerminalConsole::read_terminal_size() {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    terminal_columns_ = size.ws_col;
    terminal_rows_ = size.ws_row;
  } else {
    // Unknown: the smallest terminal there is commonly.
    terminal_columns_ = 80;
    terminal_rows_ = 24;
  }
}

bool TerminalConsole::visible(int row, int column) const {
  return row <= terminal_rows_ && column <= terminal_columns_;
}

void TerminalConsole::move_to(std::string& out, int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  cursor_row_ = row;
  cursor_column_ = column;
}

void TerminalConsole::use_attribute(std::string& out, std::uint8_t attribute) {
  if (attribute == attribute_) return;
  const int foreground = terminal_colour[attribute & 0x07u] + ((attribute & 0x08u) != 0 ? 90 : 30);
  const int background = terminal_colour[(attribute >> 4) & 0x07u] + 40;
  out += "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(background) + "m";
  attribute_ = attribute;
}

void TerminalConsole::draw_cell(std::string& out, int row, int column) {
  const GridCell& shown = grid_.cell(row, column);
  move_to(out, row, column);
  use_attribute(out, shown.attribute);
  out += shown_character(shown.character);
  // With wrap off the cursor stops at the terminal's last column.
  cursor_column_ = column < terminal_columns_ ? column + 1 : 0;
}

void TerminalConsole::draw_row(std::string& out, int row) {
  const int last = std::min(grid_.columns(), terminal_columns_);
  for (int column = 1; column <= last; ++column) draw_cell(out, row, column);
}

void TerminalConsole::set_mode(int columns, int rows) {
  if (!output_is_screen_) return;
  grid_.set_mode(columns, rows);
  read_terminal_size();
  note_terminal_touched();

  // Wrap off first, so that a grid wider than the terminal is cut at its
  // edge; cells below its last row are not drawn at all.
  std::string out;
  out += wrap_off;
  out += cursor_hidden;
  out += attributes_reset;
  out += screen_erased;
  cursor_row_ = 0;
  attribute_ = -1;
  for (int row = 1; row <= std::min(grid_.rows(), terminal_rows_); ++row) draw_row(out, row);
  out += home;
  cursor_row_ = 1;
  cursor_column_ = 1;
  grid_shown_ = true;
  console_text_last_ = false;
  send(output_fd_, out);
}

void TerminalConsole::put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  if (!grid_shown_ || !grid_.put(row, column, {character, attribute}) || !visible(row, column)) return;
  std::string out;
  if (console_text_last_) cursor_row_ = 0;
  console_text_last_ = false;
  draw_cell(out, row, column);
  send(output_fd_, out);
}

void TerminalConsole::scroll_up(int top, int bottom, std::uint8_t attribute) {
  if (!grid_shown_) return;
  const TextGrid::RowSpan scrolled = grid_.scroll_up(top, bottom, attribute);
  if (scrolled.empty()) return;
  // Drawn again rather than scrolled by the terminal: rows beyond its size
  // then come into view correctly, and no scroll region is left behind.
  std::string out;
  if (console_text_last_) cursor_row_ = 0;
  console_text_last_ = false;
  for (int row = scrolled.top; row <= std::min(scrolled.bottom, terminal_rows_); ++row) draw_row(out, row);
  send(output_fd_, out);
}

void TerminalConsole::write_output(std::uint8_t byte) {
  send(output_fd_, {reinterpret_cast<char*>(&byte), 1});
}

void TerminalConsole::write_printer(std::uint8_t byte) {
  if (printer_fd_ >= 0) send(printer_fd_, {reinterpret_cast<char*>(&byte), 1});
}

void TerminalConsole::write_console(std::uint8_t byte) {
  send(output_fd_, {reinterpret_cast<char*>(&byte), 1});
  if (grid_shown_) {
    console_text_last_ = true;
    last_console_byte_ = byte;
  }
}

void TerminalConsole::give_back() {
  if (!output_is_screen_ || !grid_shown_) return;
  read_terminal_size();
  std::string out;
  out += attributes_reset;
  out += wrap_on;
  if (console_text_last_) {
    // The console's text went where the terminal's cursor was; it only needs
    // a line of its own.
    if (last_console_byte_ != '\n') out += "\r\n";
  } else {
    // Only rows the terminal shows count: text beyond its bottom was never seen.
    const int next_row = grid_.lowest_text_row(terminal_rows_) + 1;
    if (next_row <= terminal_rows_) {
      cursor_row_ = 0;
      move_to(out, next_row, 1);
      // Below the last text there are only the grid's blank cells: the
      // prompt that follows gets the terminal's own colours.
      out += rest_of_screen_erased;
    } else {
      cursor_row_ = 0;
      move_to(out, terminal_rows_, 1);
      out += "\r\n";
    }
  }
  out += cursor_shown;
  grid_shown_ = false;
  send(output_fd_, out);
  note_terminal_given_back();
}

bool TerminalConsole::wait_writable(int fd) {
  for (;;) {
    pollfd request{fd, POLLOUT, 0};
    const int ready = ::poll(&request, 1, stall_work_ ? wait_slice_ms : -1);
    // Ready, hung up or not a file: the write says which.
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
    if (!stall_work_ || stall_work_()) continue;
    if (ending_wait_left_ms_ <= 0) return false;
    ending_wait_left_ms_ -= wait_slice_ms;
  }
}

void TerminalConsole::send(int fd, std::string_view bytes) {
  // Write errors are ignored, as DOS ignored them. Each write first waits
  // for the descriptor to be writable, running the stall work: a write that
  // blocked would hold up the slack work, and a termination signal would
  // never be acted on. A writable descriptor takes at least one byte at
  // once, and a signal ends a write that has written some, so no write
  // outlasts a signal.
  while (!bytes.empty()) {
    if (!wait_writable(fd)) return;
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace brelvank::platform
