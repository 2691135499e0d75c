// SPDX-License-Identifier: GPL-2.0-or-later
// The real terminal source on a pseudo-terminal: the driver puts its end in
// raw mode and prints the codes it receives; this side types.

#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string driver_path() {
  char self[PATH_MAX] = {};
  // readlink adds no terminator, so the length it returns sets the string's end. On failure the
  // path is empty, rfind gives npos, adding 1 wraps to 0 and the result is plain key_driver.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, length > 0 ? static_cast<std::size_t>(length) : 0);
  return path.substr(0, path.rfind('/') + 1) + "key_driver";
}

// Runs the driver as a child on a new pseudo-terminal and owns both the child and the master end.
// Output collects in output_; wait_for searches all of it, while take_codes hands out each whole
// line once.
class TerminalDriver {
 public:
  TerminalDriver() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const std::string path = driver_path();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      // Reached only when exec fails; _exit keeps the child from running on as a second copy of
      // the test program.
      _exit(127);
    }
  }
  ~TerminalDriver() {
    // Once stop has reaped the child, its number may belong to another process, so it must not be
    // signalled again.
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool started() const { return pid_ > 0; }
  int master() const { return master_; }

  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads what output comes within the time; false once the driver has gone.
  bool read_some(std::chrono::milliseconds limit) {
    pollfd request{master_, POLLIN, 0};
    // A time-out counts as still running, so true does not mean that output came.
    if (poll(&request, 1, static_cast<int>(limit.count())) <= 0) return true;
    char bytes[512];
    const ssize_t count = read(master_, bytes, sizeof bytes);
    if (count <= 0) return false;
    output_.append(bytes, static_cast<std::size_t>(count));
    return true;
  }

  // Reads output until it holds text, or the time runs out.
  bool wait_for(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline || !read_some(std::chrono::milliseconds(50))) {
        return output_.find(text) != std::string::npos;
      }
    }
    return true;
  }

  // The codes printed since the last call, all lines joined.
  std::string take_codes() {
    std::string codes;
    // Whole lines only: the rest of a line may still be on its way.
    const std::size_t end = output_.rfind('\n');
    // consumed_ lies just past the last newline taken, so an end below it means no new whole line.
    if (end == std::string::npos || end < consumed_) return codes;
    std::istringstream lines(output_.substr(consumed_, end + 1 - consumed_));
    consumed_ = end + 1;
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Dropping the six characters of the prefix leaves the space before each code, so a code
      // takes three characters and joined lines stay evenly spaced.
      if (line.rfind("codes:", 0) == 0) codes += line.substr(6);
    }
    return codes;
  }

  // Waits until count codes have come, then takes them.
  std::string codes_after_typing(const std::string& bytes, std::size_t count) {
    type(bytes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string codes;
    while (codes.size() < count * 3 && std::chrono::steady_clock::now() < deadline) {
      if (!read_some(std::chrono::milliseconds(50))) break;
      codes += take_codes();
    }
    return codes;
  }

  // Returns the raw wait status, which is 0 only for a normal exit with code 0; death by the
  // signal itself would give another value.
  int stop() {
    kill(pid_, SIGTERM);
    wait_for("bye");
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
  std::size_t consumed_ = 0;
};

TEST(TerminalKeySource, KeysTypedOnARealTerminalArriveAsPcCodes) {
  TerminalDriver driver;
  ASSERT_TRUE(driver.started());
  ASSERT_TRUE(driver.wait_for("ready")) << "the driver did not start";
  driver.take_codes();

  struct Case {
    const char* name;
    std::string bytes;
    std::string codes;
  };
  const Case cases[] = {
      {"A", "A", " 2A 1E 9E AA"},
      {"Ctrl+C is a key, not a signal", "\x03", " 1D 2E AE 9D"},
      {"Ctrl+\\ is a key too", "\x1C", " 1D 2B AB 9D"},
      {"Enter", "\r", " 1C 9C"},
      {"Up", "\x1B[A", " E0 48 E0 C8"},
      {"F1 of xterm", "\x1BOP", " 3B BB"},
      {"Shift+F2", "\x1B[1;2Q", " 2A 3C BC AA"},
      {"a lone Esc, after its time-out", "\x1B", " 01 81"},
  };
  for (const Case& c : cases) {
    // Each code is a space and two digits: the 12 characters expected for A make 4 codes.
    const std::size_t count = c.codes.size() / 3;
    EXPECT_EQ(driver.codes_after_typing(c.bytes, count), c.codes) << c.name;
  }

  EXPECT_EQ(driver.stop(), 0) << "SIGTERM reached the driver's own end";
  termios modes{};
  // The master is still open and reports the modes both ends share, so they can be read after the
  // driver has gone.
  ASSERT_EQ(tcgetattr(driver.master(), &modes), 0);
  EXPECT_NE(modes.c_lflag & ECHO, 0u) << "the terminal's modes were given back";
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
}

}  // namespace
