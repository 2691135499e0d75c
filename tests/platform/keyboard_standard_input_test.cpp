// SPDX-License-Identifier: GPL-2.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/linux/linux_standard_input.h"

namespace brelvank::platform {
namespace {

// Everything read_byte gives until the end.
std::string read_all(LinuxStandardInput& input) {
  std::string bytes;
  // A zero byte is still a value, so only an empty optional ends the loop.
  while (const std::optional<std::uint8_t> byte = input.read_byte())
    bytes.push_back(static_cast<char>(*byte));
  return bytes;
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    close_writer();
    ::close(fds_[0]);
  }
  int reader() const { return fds_[0]; }
  void write(const std::string& bytes) {
    EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void close_writer() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    // Marks the end as closed, so that the destructor's call after an explicit one does nothing.
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(LinuxStandardInput, APipeIsReadByteByByteToItsEndAndStaysEnded) {
  Pipe pipe;
  LinuxStandardInput input(pipe.reader());
  EXPECT_TRUE(input.redirected());
  // The length is given because the literal holds a zero byte; 0xFF checks that a byte of all ones
  // is not taken for the end.
  pipe.write(std::string("a\0\xFF", 3));
  pipe.close_writer();
  EXPECT_EQ(read_all(input), std::string("a\0\xFF", 3));
  EXPECT_EQ(input.read_byte(), std::nullopt);
}

TEST(LinuxStandardInput, ASlowNonBlockingPipeIsWaitedForWhileTheWaitWorkRuns) {
  Pipe pipe;
  // With O_NONBLOCK a read of the empty pipe fails at once instead of blocking, so the input has
  // to tell no data yet from the end.
  ASSERT_EQ(::fcntl(pipe.reader(), F_SETFL, O_NONBLOCK), 0);
  LinuxStandardInput input(pipe.reader());
  int waits = 0;
  input.set_wait_work([&] { ++waits; });
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    pipe.write("x");
    // Without this close read_all would never see the end.
    pipe.close_writer();
  });
  EXPECT_EQ(read_all(input), "x");
  writer.join();
  EXPECT_GT(waits, 0);
}

TEST(LinuxStandardInput, ABadDescriptorIsTheEnd) {
  LinuxStandardInput input(-1);
  EXPECT_TRUE(input.redirected());
  EXPECT_EQ(input.read_byte(), std::nullopt);
}

}  // namespace
}  // namespace brelvank::platform
