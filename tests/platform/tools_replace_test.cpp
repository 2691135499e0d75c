// SPDX-License-Identifier: GPL-2.0-or-later
// The importer's two files change together or not at all, seen from outside
// the real brelvank-import: a signal at the worst moments of the
// replacement, and a replacement refused half-way in a shared folder.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "companions/shared/colour_levels.h"
#include "companions/shared/png_file.h"
#include "tests/tool_run.h"
#include "tests/tools_traced_run.h"

namespace brelvank::tools {
namespace {

const std::string old_picture = "old picture";
const std::string old_list = "0,0\r\n";

// A folder with an indexed picture, taken as it is (no colour reduction, so
// no threads), and out/ holding an old pair of show files.
class Replacing : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::uint8_t> indices(320 * 200);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 7 + i / 320);
    std::vector<Rgb> palette;
    for (int e = 0; e < 256; ++e)
      palette.push_back({static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(255 - e), 77});
    folder_.write("picture.png", indexed_png(320, 200, indices, palette, false));
    fs::create_directory(folder_ / "out");
    put_old_pair();
    // The pair the picture makes, for comparison.
    fs::create_directory(folder_ / "new");
    const ToolRun run = run_import({"picture.png", "--output-dir", "new"}, folder_.path());
    ASSERT_EQ(run.status, 0) << run.err;
    new_picture_ = folder_.read("new/brelvank.bin");
    new_list_ = folder_.read("new/brelvank.qpl");
  }

  void put_old_pair() const {
    for (const auto& entry : fs::directory_iterator(folder_ / "out")) fs::remove(entry.path());
    folder_.write("out/brelvank.bin", old_picture);
    folder_.write("out/brelvank.qpl", old_list);
  }

  std::vector<std::string> names_in_out() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_ / "out"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Both files old or both new, and nothing else in the folder.
  void expect_a_whole_pair(const std::string& context, bool new_pair) const {
    EXPECT_EQ(names_in_out(), (std::vector<std::string>{"brelvank.bin", "brelvank.qpl"}))
        << context << ": a file was left behind or lost";
    const std::string picture = folder_.read("out/brelvank.bin");
    const std::string list = folder_.read("out/brelvank.qpl");
    if (new_pair) {
      EXPECT_TRUE(picture == new_picture_) << context << ": the picture is not the new one";
      EXPECT_TRUE(list == new_list_) << context << ": the list is not the new one";
    } else {
      EXPECT_EQ(picture.substr(0, 20), old_picture) << context << ": the picture is not the old one";
      EXPECT_EQ(list, old_list) << context << ": the list is not the old one";
    }
  }

  ToolFolder folder_;
  std::string new_picture_;
  std::string new_list_;
};

// --- A signal at a chosen system call -----------------------------------

TEST_F(Replacing, ASignalDuringTheReplacementEndsTheImportOnlyOnceBothFilesAreNew) {
  struct Case {
    const char* name;
    TracedMoment moment;
    int signal;
  };
  const Case cases[] = {
      {"Ctrl+C between the two renames", {renames}, SIGINT},
      {"SIGTERM between the two renames", {renames}, SIGTERM},
      {"Ctrl+C as the first new file is made", {creates_a_new_file}, SIGINT},
      {"a hang-up as the first new file is made", {creates_a_new_file}, SIGHUP},
  };
  for (const Case& c : cases) {
    put_old_pair();
    const TracedRun run = run_signalled(BRELVANK_IMPORT, {"picture.png", "--output-dir", "out"},
                                        folder_.path(), c.moment, c.signal);
    if (!run.traced) GTEST_SKIP() << "this machine does not let a test trace its child (ptrace)";
    ASSERT_TRUE(run.sent) << c.name << ": the moment never came; " << folder_.read("messages");
    EXPECT_TRUE(WIFSIGNALED(run.wait_status) && WTERMSIG(run.wait_status) == c.signal)
        << c.name << ": the signal was not acted on (wait status " << run.wait_status << ")";
    expect_a_whole_pair(c.name, true);
  }
}

// --- A shared folder: the second rename refused --------------------------

// Runs brelvank-import in a folder as another user, with its messages.
ToolRun import_as(uid_t user, gid_t group, const fs::path& folder,
                  const std::vector<std::string>& arguments) {
  std::vector<std::string> argv_text{BRELVANK_IMPORT};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], 2);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    if (::chdir(folder.c_str()) != 0 || ::setgroups(0, nullptr) != 0 ||
        ::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0)
      ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  ToolRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    run.err.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST_F(Replacing, InASharedFolderWhereTheListIsAnotherUsersThePictureIsPutBack) {
  // Two users: root ignores the rule of a sticky folder, so the importer
  // runs as nobody, and the list belongs to root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make a file that belongs to another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user 'nobody' to run the importer as";
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((folder_ / "out").c_str(), 01777), 0);
  ASSERT_EQ(::chown((folder_ / "out" / "brelvank.bin").c_str(), nobody->pw_uid, nobody->pw_gid), 0);

  ToolRun run =
      import_as(nobody->pw_uid, nobody->pw_gid, folder_.path(), {"picture.png", "--output-dir", "out"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("out/brelvank.qpl: cannot be replaced (Operation not permitted)"), std::string::npos)
      << run.err;
  expect_a_whole_pair("the list refused", false);

  // The same import once the list is the user's own: both replaced.
  ASSERT_EQ(::chown((folder_ / "out" / "brelvank.qpl").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  run = import_as(nobody->pw_uid, nobody->pw_gid, folder_.path(), {"picture.png", "--output-dir", "out"});
  EXPECT_EQ(run.status, 0) << run.err;
  expect_a_whole_pair("the list the user's own", true);
}

}  // namespace
}  // namespace brelvank::tools
