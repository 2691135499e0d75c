// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/window_text_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/linux/sdl_window.h"
#include "platform/memory/memory_time_and_pace.h"

namespace brelvank::platform {
namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read_end = fds[0];
    write_end = fds[1];
  }
  ~Pipe() {
    ::close(read_end);
    ::close(write_end);
  }
  std::string drain() const {
    std::string got;
    ::fcntl(read_end, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(read_end, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  // Fills the pipe until it takes no more.
  void fill() const {
    ::fcntl(write_end, F_SETFL, O_NONBLOCK);
    const std::vector<char> block(4096, 'x');
    while (::write(write_end, block.data(), block.size()) > 0) {
    }
    ::fcntl(write_end, F_SETFL, 0);
  }
};

// Without a display there is no screen: printing goes to the copy only.
TEST(WindowTextConsole, WithoutADisplayPrintedBytesGoOnlyToTheLogAndNeverWaitForIt) {
  MemoryPace pace;
  Keyboard keyboard(pace);
  SdlWindow window(keyboard);
  Pipe log;
  WindowTextConsole console(window, false, log.write_end, -1);
  EXPECT_FALSE(console.output_is_screen());
  for (char c : std::string("VGA not found.\r\n")) console.write_output(static_cast<std::uint8_t>(c));
  console.write_console('!');
  EXPECT_EQ(log.drain(), "VGA not found.\r\n!");

  // Nobody reads the log and it is full: every byte is dropped at once, the
  // program is never held up (a wait here would never end).
  log.fill();
  for (int i = 0; i < 100000; ++i) console.write_output('y');
  for (int i = 0; i < 1000; ++i) console.write_console('z');
  const std::string got = log.drain();
  EXPECT_EQ(got.find_first_not_of('x'), std::string::npos);
  // Once there is room again, bytes go through.
  console.write_output('k');
  EXPECT_EQ(log.drain(), "k");
  // No screen to show and nothing held after the end.
  console.set_mode(80, 25);
  console.put_cell(1, 1, 'E', 0x07);
  EXPECT_FALSE(console.shown());
  console.give_back();
  EXPECT_FALSE(window.has_window());
}

TEST(WindowTextConsole, WithNoLogPrintingGoesNowhere) {
  MemoryPace pace;
  Keyboard keyboard(pace);
  SdlWindow window(keyboard);
  WindowTextConsole console(window, false, -1, -1);
  console.write_output('a');
  console.write_printer('b');
  console.write_console('c');
  console.give_back();
  EXPECT_FALSE(window.has_window());
}

}  // namespace
}  // namespace brelvank::platform
