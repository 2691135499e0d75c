// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace brelvank::platform {
namespace {

// Drives a TerminalConsole through plain descriptors and checks what arrives at the other end: a
// pipe, a temporary file, a pseudo-terminal, or a tmux pane that shows what the bytes do. A run
// goes set_mode, then cells and scrolling, then give_back. The helpers write text into the grid
// and move bytes in bulk; drain stops at end of file or at a failed read, so a pipe or terminal
// whose other end is open must be non-blocking first. Rows and columns count from 1 in the
// console's calls, from 0 in the lines read back from tmux.
void put_text(TerminalConsole& console, int row, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    console.put_cell(row, static_cast<int>(i) + 1, static_cast<std::uint8_t>(text[i]), 0x07);
  }
}

// Every operation a run can make, in the order the error report makes them.
void whole_run(TerminalConsole& console) {
  console.set_mode(80, 25);
  put_text(console, 1, "Error: 53 ");
  console.scroll_up(1, 24, 0x07);
  console.write_output('o');
  console.write_console('c');
  console.give_back();
}

// An empty non-blocking descriptor makes read return -1, which ends the loop just as end of file
// does. On a blocking pipe whose writing end is open the last read would wait for ever.
std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// Fills a descriptor until it takes no more bytes, and waits a moment for a
// terminal to move what it holds on to its other side, then fills it again;
// returns what was written. The descriptor's own mode is left as it was.
std::string fill(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  // Without O_NONBLOCK the write that finds no room would block here instead of returning -1.
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::string written;
  const std::string block(4096, 'f');
  for (int round = 0; round < 2; ++round) {
    for (;;) {
      // A write may take part of the block, so the count it returns decides how many bytes are
      // recorded.
      const ssize_t n = write(fd, block.data(), block.size());
      if (n <= 0) break;
      written.append(block, 0, static_cast<std::size_t>(n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  fcntl(fd, F_SETFL, flags);
  return written;
}

// A pipe that nobody reads, filled to its capacity.
struct FullPipe {
  FullPipe() {
    // ADD_FAILURE, because gtest's fatal assertions return from the function and cannot be used in
    // a constructor.
    if (pipe(ends) != 0) ADD_FAILURE() << "no pipe";
    fill(ends[1]);
  }
  ~FullPipe() {
    close(ends[0]);
    close(ends[1]);
  }
  // Index 0 is the reading end, 1 the writing end. If pipe fails both stay -1, and fill and close
  // then fail without touching another descriptor.
  int ends[2] = {-1, -1};
};

// A type of its own for the stall work to throw, so that EXPECT_THROW cannot be met by some other
// exception.
struct Ended {};

TEST(TerminalConsole, AWriteThatCannotGoOutLeavesItToTheStallWorkWhichCanEndTheProgram) {
  const struct {
    const char* what;
    bool on_printer;
    std::function<void(TerminalConsole&)> write;
  } cases[] = {
      {"redirected output", false, [](TerminalConsole& c) { c.write_output('o'); }},
      {"console output", false, [](TerminalConsole& c) { c.write_console('c'); }},
      {"printer", true, [](TerminalConsole& c) { c.write_printer('p'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FullPipe full;
    const int null = open("/dev/null", O_WRONLY);
    // The first descriptor is the output, the second the printer, -1 for none. The full pipe
    // stands where the case writes; in the printer case the output goes to /dev/null, so a stall
    // can come from the printer alone.
    TerminalConsole console(c.on_printer ? null : full.ends[1], c.on_printer ? full.ends[1] : -1);
    int calls = 0;
    // True asks the console to try the write again. Two such answers and a throw on the third call
    // show that it comes back to the stall work each time and lets the exception through to the
    // caller.
    console.set_stall_work([&] {
      if (++calls == 3) throw Ended{};
      return true;
    });
    EXPECT_THROW(c.write(console), Ended);
    EXPECT_EQ(calls, 3);
    close(null);
  }
}

TEST(TerminalConsole, EndingOnASignalDropsWhatCannotGoOutAndStillWritesWhatCan) {
  FullPipe full;
  TerminalConsole console(full.ends[1], -1);
  int calls = 0;
  // False tells the console to give the byte up, so both writes below return although the pipe
  // stays full.
  console.set_stall_work([&] {
    ++calls;
    return false;
  });
  console.write_output('a');
  console.write_output('b');
  EXPECT_GT(calls, 0);
  // The writing end is still open, so without this drain would wait after the last byte.
  fcntl(full.ends[0], F_SETFL, O_NONBLOCK);
  const std::string filler = drain(full.ends[0]);
  // The pipe has room again: having dropped a and b must not stop later output.
  console.write_output('c');
  EXPECT_EQ(drain(full.ends[0]), "c");
  EXPECT_EQ(filler.find_first_not_of('f'), std::string::npos) << "a and b dropped, not written late";
}

TEST(TerminalConsole, OutputToAFileGetsOnlyTheProgramsBytes) {
  char path[] = "/tmp/brelvank-console-XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  int printer[2];
  ASSERT_EQ(pipe(printer), 0);
  {
    // The inner block ends the console's life before the file and the pipe are read, so anything
    // its destructor wrote would be seen as well.
    TerminalConsole console(file, printer[1]);
    EXPECT_FALSE(console.output_is_screen());
    whole_run(console);
    console.write_printer('p');
  }
  // Reading and writing share one file offset; without the seek drain would start at the end and
  // return nothing. Of whole_run's steps only write_output and write_console may leave bytes,
  // hence "oc".
  lseek(file, 0, SEEK_SET);
  EXPECT_EQ(drain(file), "oc");
  fcntl(printer[0], F_SETFL, O_NONBLOCK);
  EXPECT_EQ(drain(printer[0]), "p");

  // A printer descriptor that was not open at start is never written.
  const int closed = printer[1];
  close(printer[1]);
  TerminalConsole without_printer(file, closed);
  without_printer.write_printer('q');
  close(printer[0]);
  close(file);
  unlink(path);
}

class TerminalConsoleOnPty : public testing::Test {
 protected:
  void SetUp() override {
    // 100 by 30 is larger than the 80 by 25 grid, so no row or column of it is cut off.
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    termios modes{};
    tcgetattr(slave, &modes);
    // Raw mode turns off output processing. Otherwise the terminal would turn "\n" into "\r\n" and
    // the master would not read the bytes the console wrote.
    cfmakeraw(&modes);
    tcsetattr(slave, TCSANOW, &modes);
    fcntl(master, F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    close(master);
    close(slave);
  }
  int master = -1;
  int slave = -1;
};

TEST_F(TerminalConsoleOnPty, ARunThatSetNoTextModeWritesNothing) {
  TerminalConsole console(slave, -1);
  EXPECT_TRUE(console.output_is_screen());
  console.put_cell(1, 1, 'A', 0x07);
  console.scroll_up(1, 24, 0x07);
  console.give_back();
  EXPECT_EQ(drain(master), "");
}

TEST_F(TerminalConsoleOnPty, OnlyWholeControlSequencesAndPlainAsciiReachTheTerminal) {
  TerminalConsole console(slave, -1);
  console.set_mode(80, 25);
  // Drained here so that the second drain holds only the cells and the giving back. The prefix is
  // 5 bytes for wrap off and 6 for the cursor, 11 in all.
  const std::string mode_set = drain(master);
  EXPECT_EQ(mode_set.substr(0, 11), "\x1b[?7l\x1b[?25l")
      << "wrap off and cursor hidden before anything is drawn";
  EXPECT_NE(mode_set.find("\x1b[2J"), std::string::npos);

  // An Esc, a code-page box character and a bell in text memory.
  const std::uint8_t cells[] = {0x1B, 0xC4, 0x07, 'A'};
  for (int column = 1; column <= 4; ++column) console.put_cell(3, column, cells[column - 1], 0x07);
  console.give_back();
  const std::string bytes = drain(master);
  EXPECT_NE(bytes.find("??"
                       "?A"),
            std::string::npos);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    EXPECT_LT(byte, 0x80) << "at " << i;
    if (byte == 0x1B) {
      // If an Esc were the very last byte, at() would throw and fail the test.
      EXPECT_EQ(bytes.at(i + 1), '[') << "at " << i;
    } else if (byte < 0x20) {
      EXPECT_TRUE(byte == '\r' || byte == '\n') << "at " << i;
    }
  }
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "\x1b[?25h");
  EXPECT_NE(bytes.find("\x1b[?7h"), std::string::npos);
}

TEST_F(TerminalConsoleOnPty, ATerminalThatTakesBytesSlowlyGetsEveryByteOnceInOrder) {
  // A grid much larger than what the terminal holds before it is read.
  winsize size{};
  size.ws_col = 200;
  size.ws_row = 60;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
  // Both passes below run these same steps, so their bytes can differ only through the pace of the
  // reader.
  const auto run = [](TerminalConsole& console) {
    console.set_mode(200, 60);
    put_text(console, 1, "Error: 53 ");
    put_text(console, 60, "the last row");
    console.scroll_up(1, 59, 0x17);
    console.give_back();
  };
  // What the run writes while a reader takes everything as it comes.
  std::string expected;
  {
    std::atomic<bool> done{false};
    // Something must read while the run writes, or the terminal fills and the write waits. The
    // thread alone touches expected until join; its last drain takes what came after its final
    // look at the flag.
    std::thread reader([&] {
      while (!done.load()) {
        expected += drain(master);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      expected += drain(master);
    });
    TerminalConsole console(slave, -1);
    run(console);
    done.store(true);
    reader.join();
  }

  // A timer's signal stands for the program's own: it ends a write that
  // has written some, the console then sees the terminal full, and its
  // stall work reads a little.
  struct sigaction quiet {
  }, saved{};
  // The handler does nothing but must exist, since SIGALRM's default action ends the process. With
  // SA_RESTART a blocked write that has moved no bytes starts again, while one that has moved some
  // returns a short count.
  quiet.sa_handler = [](int) {};
  quiet.sa_flags = SA_RESTART;
  sigemptyset(&quiet.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &quiet, &saved), 0);
  const itimerval every_2ms{{0, 2000}, {0, 2000}};
  // The run starts against a terminal that is already full. These bytes are read first, so they
  // head the expected result.
  const std::string filler = fill(slave);
  std::string received;
  int stalls = 0;
  TerminalConsole console(slave, -1);
  console.set_stall_work([&] {
    ++stalls;
    char buffer[300];
    // At most 300 bytes leave per stall. The master is non-blocking, so with nothing to read n is
    // -1 and the console is simply asked to try again.
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    return true;
  });
  setitimer(ITIMER_REAL, &every_2ms, nullptr);
  run(console);
  // An all-zero timer disarms it. This comes before the old action is restored, because a late
  // SIGALRM could otherwise end the test program.
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &saved, nullptr);
  received += drain(master);
  EXPECT_GT(stalls, 10);
  EXPECT_EQ(received.size(), filler.size() + expected.size());
  EXPECT_TRUE(received == filler + expected) << "bytes lost, doubled or out of order";
}

// A real terminal (a tmux pane) shows what the bytes do.
class TmuxPane {
 public:
  // The process id in the socket name keeps this server apart from other runs. sleep holds the
  // pane open without writing to it, and with the status line off all the rows belong to the pane.
  // The printed tty path stays empty if tmux cannot start, which started() reports.
  TmuxPane(int columns, int rows) : socket_("/tmp/brelvank-display-tmux-" + std::to_string(getpid())) {
    tty_ = run("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
               " -P -F '#{pane_tty}' 'sleep 300' \\; set-option -g status off");
    while (!tty_.empty() && (tty_.back() == '\n' || tty_.back() == '\r')) tty_.pop_back();
  }
  ~TmuxPane() {
    run("kill-server");
    unlink(socket_.c_str());
  }
  bool started() const { return !tty_.empty(); }
  const std::string& tty() const { return tty_; }

  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream text(run("capture-pane -p"));
    for (std::string line; std::getline(text, line);) result.push_back(line);
    return result;
  }
  std::string query(const std::string& format) const {
    std::string value = run("display-message -p '" + format + "'");
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // tmux draws what it is sent a little later: wait until the pane shows it.
  bool shows(const std::function<bool(const std::vector<std::string>&)>& wanted) const {
    // 100 looks with 50 ms between them, so about five seconds before it gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (wanted(lines())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string run(const std::string& command) const {
    // The user's tmux configuration is kept out by -f /dev/null. A failed command is not reported,
    // it just gives empty output.
    const std::string line = "tmux -S " + socket_ + " -f /dev/null " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    return output;
  }

  std::string socket_;
  std::string tty_;
};

std::string line_or_empty(const std::vector<std::string>& lines, std::size_t index) {
  return index < lines.size() ? lines[index] : std::string();
}

TEST(TerminalConsoleInTmux, GridOnASmallerTerminalAndTheTerminalGivenBack) {
  TmuxPane pane(60, 20);
  if (!pane.started()) GTEST_SKIP() << "tmux cannot start here";
  ASSERT_EQ(pane.query("#{pane_width}x#{pane_height}"), "60x20");
  // O_NOCTTY keeps the pane's terminal from becoming the test's controlling terminal.
  const int fd = open(pane.tty().c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "old text\r\n", 10), 10);
  ASSERT_TRUE(pane.shows([](const auto& l) { return line_or_empty(l, 0) == "old text"; }));

  TerminalConsole console(fd, -1);
  std::string digits;
  for (int i = 0; i < 8; ++i) digits += "1234567890";
  console.set_mode(80, 25);
  put_text(console, 1, "Error: 53 ");
  put_text(console, 2, digits);
  put_text(console, 25, "below the terminal");
  ASSERT_TRUE(pane.shows([](const auto& l) { return line_or_empty(l, 0) == "Error: 53"; }));
  const auto grid = pane.lines();
  EXPECT_EQ(line_or_empty(grid, 1), digits.substr(0, 60)) << "cut at the edge, not wrapped";
  for (std::size_t row = 2; row < 20; ++row) EXPECT_EQ(line_or_empty(grid, row), "") << "row " << row + 1;
  EXPECT_EQ(pane.query("#{cursor_flag}#{wrap_flag}"), "00") << "cursor hidden, wrap off";

  console.give_back();
  // give_back turns the cursor on with its last bytes, so once tmux reports it on, the wrap flag
  // and the position are settled too. Text in rows 1 and 2 puts the cursor at y 2, counted from 0.
  ASSERT_TRUE(pane.shows([&](const auto&) { return pane.query("#{cursor_flag}") == "1"; }));
  EXPECT_EQ(pane.query("#{cursor_x},#{cursor_y} #{wrap_flag}"), "0,2 1") << "on the line after the text";
  EXPECT_EQ(line_or_empty(pane.lines(), 0), "Error: 53") << "nothing cleared";

  // Scrolling brings a row from beyond the terminal's bottom into view; the
  // last text then ends on the bottom row, so the prompt gets a new line.
  console.set_mode(80, 25);
  put_text(console, 1, "first");
  put_text(console, 2, "second");
  // Row 21 lies below the 20 rows of the pane. Scrolling moves it to row 20, index 19, so the
  // console must have kept a cell it could not show.
  put_text(console, 21, "came into view");
  console.scroll_up(1, 24, 0x07);
  ASSERT_TRUE(pane.shows([](const auto& l) { return line_or_empty(l, 19) == "came into view"; }));
  EXPECT_EQ(line_or_empty(pane.lines(), 0), "second");
  console.give_back();
  // The new line at the bottom pushes the pane up by one, from index 19 to 18, and leaves the
  // cursor on the bottom row.
  ASSERT_TRUE(pane.shows([](const auto& l) { return line_or_empty(l, 18) == "came into view"; }));
  EXPECT_EQ(pane.query("#{cursor_x},#{cursor_y} #{cursor_flag}"), "0,19 1");
  close(fd);
}

}  // namespace
}  // namespace brelvank::platform
