// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "files/file_table.h"
#include "files/picture_file.h"
#include "platform/memory/memory_graphics_surface.h"
#include "services/error_code.h"
#include "tests/raised_by.h"

namespace brelvank {
namespace {

namespace fs = std::filesystem;
using Pair = std::pair<Single, Single>;

// Gives each test a new, empty directory under the system's temporary one, so the names a test
// creates are the only ones a search there can match.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brelvank-files-XXXXXX").string();
    // mkdtemp fills in the six X's in the string's own buffer and creates the directory, so
    // pattern holds the real name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }

  void write(const std::string& name, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the content is written out
    // before a test opens the file.
    std::ofstream(directory_ / name, std::ios::binary) << content;
  }
  std::string path(const std::string& name) const { return (directory_ / name).string(); }

  // The first pair of the file, read the way the start-up reads it.
  Pair first_pair(const std::string& name) {
    FileTable table(files_);
    table.open_for_input(path(name), 1);
    Single entry = 0, colour = 0;
    table.input_numbers(1, {&entry, &colour});
    table.close_file(1);
    return {entry, colour};
  }

  fs::path directory_;
  platform::PosixFileSystem files_;
};

TEST_F(PosixFiles, OpensTheNameAsGivenElseItsMatchWithoutRegardToCase) {
  write("brelvank.qpl", "1,2\r\n");
  write("PALETTE.QPL", "3,4\r\n");
  // These three names differ only in case, so the test needs a file system that keeps them as
  // separate files.
  write("Twice.qpl", "5,6\r\n");
  write("TWICE.QPL", "7,8\r\n");
  write("twice.QPL", "9,10\r\n");
  EXPECT_EQ(first_pair("brelvank.qpl"), Pair(1, 2));
  EXPECT_EQ(first_pair("palette.qpl"), Pair(3, 4));
  EXPECT_EQ(first_pair("twice.QPL"), Pair(9, 10)) << "the exact name first";
  // No file has exactly this name, so all three spellings match; W (0x57) sorts before w (0x77),
  // which puts TWICE.QPL ahead of Twice.qpl and gives 7,8.
  EXPECT_EQ(first_pair("twice.qpl"), Pair(7, 8)) << "else the first in byte order";
}

TEST_F(PosixFiles, OpenRefusalsRaiseTheirCodesAndLeaveNothingOpen) {
  fs::create_directory(directory_ / "brelvank.qpl");
  // Stands in for a directory in the last case below, and is the ordinary file opened at the end.
  write("plain", "1,2");
  // Nothing opens the write end, so a plain blocking open for reading would hang the test here.
  ASSERT_EQ(::mkfifo(path("pipe.qpl").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string file_name;
    ErrorCode error;
  };
  const Case cases[] = {
      {"missing file", "missing.qpl", error::file_not_found},
      {"a directory of that name", "brelvank.qpl", error::path_file_access_error},
      {"a directory in another case", "BRELVANK.QPL", error::path_file_access_error},
      {"a FIFO is refused without waiting for a writer", "pipe.qpl", error::path_file_access_error},
      {"missing directory on the way", "nowhere/brelvank.qpl", error::path_not_found},
      {"a file taken for a directory", "plain/brelvank.qpl", error::path_not_found},
  };
  for (const Case& c : cases) {
    FileTable table(files_);
    EXPECT_EQ(raised_by([&] { table.open_for_input(path(c.file_name), 1); }), c.error) << c.name;
    platform::MemoryGraphicsSurface display;
    EXPECT_EQ(raised_by([&] { load_picture(files_, display, path(c.file_name)); }), c.error) << c.name;
  }
  // Every refused open closed what it had opened: the next descriptor is the
  // one a fresh open gets.
  const int probe = ::dup(0);
  ::close(probe);
  const platform::FileHandle handle = files_.open_for_reading(path("plain"));
  EXPECT_EQ(handle, probe);
  files_.close(handle);
}

TEST_F(PosixFiles, LoadsAPictureFromARealFile) {
  // Built from a list of characters because a string literal would stop at the first zero byte.
  // The bytes 40 01 give offset 0x0140, which is 320, and 03 00 give length 3, so a, b and c land
  // at 320 to 322 and d is left out.
  std::string picture{'\xFD', '\x00', '\xA0', '\x40', '\x01', '\x03', '\x00', 'a', 'b', 'c', 'd'};
  write("BRELVANK.BIN", picture);
  platform::MemoryGraphicsSurface display;
  load_picture(files_, display, path("brelvank.bin"));
  EXPECT_EQ(display.memory()[320], 'a');
  EXPECT_EQ(display.memory()[322], 'c');
  EXPECT_EQ(display.memory()[323], 0);
}

TEST_F(PosixFiles, AnUnreadableCurrentDirectoryRaises68ForRelativeNames) {
  const fs::path saved = fs::current_path();
  const fs::path gone = directory_ / "gone";
  fs::create_directory(gone);
  write("rooted.qpl", "1,2");
  // Linux lets a process remove the directory it stands in; from then on the current directory has
  // no path to read.
  fs::current_path(gone);
  fs::remove(gone);
  const bool readable = files_.current_directory_readable();
  FileTable table(files_);
  const auto relative = raised_by([&] { table.open_for_input("brelvank.qpl", 1); });
  const auto rooted = raised_by([&] { table.open_for_input(path("rooted.qpl"), 2); });
  // The current directory belongs to the whole process, so it is restored before the results are
  // checked and before TearDown removes the tree.
  fs::current_path(saved);

  EXPECT_FALSE(readable);
  EXPECT_EQ(relative, error::device_unavailable);
  // An empty result means nothing was raised: a full path does not depend on the current
  // directory.
  EXPECT_EQ(rooted, std::nullopt);
  EXPECT_TRUE(files_.current_directory_readable());
}

}  // namespace
}  // namespace brelvank
