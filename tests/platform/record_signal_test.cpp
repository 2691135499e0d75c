// SPDX-License-Identifier: GPL-2.0-or-later
// A signal that ends brelvank-record while it writes: what it had begun is
// gone and the old output stays, or, once the GIF has its name, every
// output is whole; either way the recorder ends by that signal.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tool_run.h"
#include "tests/tools_traced_run.h"

namespace brelvank::tools {
namespace {

const std::string old_gif = "an old recording";

// The show's own data, an old show.gif, and the outputs of the same
// recording made undisturbed, for comparison.
class SignalledRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = fs::path(BRELVANK_SOURCE_DIR) / "data";
    for (const ToolFolder* folder : {&folder_, &undisturbed_}) {
      fs::copy_file(data / "brelvank.bin", *folder / "brelvank.bin");
      fs::copy_file(data / "brelvank.qpl", *folder / "brelvank.qpl");
    }
    const ToolRun run = run_tool(BRELVANK_RECORD_BINARY, with_frames, undisturbed_.path());
    ASSERT_EQ(run.status, 0) << run.err;
  }

  void put_old_gif() const {
    for (const std::string& name : folder_.names()) {
      if (name != "brelvank.bin" && name != "brelvank.qpl") fs::remove_all(folder_ / name);
    }
    folder_.write("show.gif", old_gif);
  }

  // A flash in five seconds: a dozen frames.
  const std::vector<std::string> with_frames{"--seconds", "5", "--frames", "frames", "--output", "show.gif"};
  const std::vector<std::string> gif_only{"--seconds", "5", "--output", "show.gif"};
  ToolFolder folder_;
  ToolFolder undisturbed_;
};

TEST_F(SignalledRecording, EndsByTheSignalLeavingTheOldOutputOrWholeNewOnes) {
  struct Case {
    const char* name;
    bool frames;
    TracedMoment moment;
    int signal;
    bool outputs_new;
  };
  // The GIF's file comes after the frames and their list.
  const auto frame_files = static_cast<int>(
      std::distance(fs::directory_iterator(undisturbed_ / "frames"), fs::directory_iterator()));
  ASSERT_GE(frame_files, 4);
  const Case cases[] = {
      {"Ctrl+C as the frames folder is made", true, {makes_a_folder}, SIGINT, false},
      {"SIGTERM as the third frame is made", true, {creates_a_new_file, 3}, SIGTERM, false},
      {"a hang-up as the GIF is made", false, {creates_a_new_file}, SIGHUP, false},
      {"Ctrl+C as the GIF is made after the frames",
       true,
       {creates_a_new_file, frame_files + 1},
       SIGINT,
       false},
      {"Ctrl+C once the GIF has its name", true, {renames}, SIGINT, true},
  };
  for (const Case& c : cases) {
    put_old_gif();
    const TracedRun run = run_signalled(BRELVANK_RECORD_BINARY, c.frames ? with_frames : gif_only,
                                        folder_.path(), c.moment, c.signal);
    if (!run.traced) GTEST_SKIP() << "this machine does not let a test trace its child (ptrace)";
    ASSERT_TRUE(run.sent) << c.name << ": the moment never came; " << folder_.read("messages");
    EXPECT_TRUE(WIFSIGNALED(run.wait_status) && WTERMSIG(run.wait_status) == c.signal)
        << c.name << ": the signal was not acted on (wait status " << run.wait_status << ")";
    fs::remove(folder_ / "messages");
    if (!c.outputs_new) {
      EXPECT_EQ(folder_.names(), (std::vector<std::string>{"brelvank.bin", "brelvank.qpl", "show.gif"}))
          << c.name << ": something begun was left behind";
      EXPECT_EQ(folder_.read("show.gif"), old_gif) << c.name;
      continue;
    }
    EXPECT_EQ(folder_.names(),
              (std::vector<std::string>{"brelvank.bin", "brelvank.qpl", "frames", "show.gif"}))
        << c.name;
    EXPECT_TRUE(folder_.read("show.gif") == undisturbed_.read("show.gif")) << c.name << ": not the whole GIF";
    std::vector<std::string> frames;
    for (const auto& entry : fs::directory_iterator(folder_ / "frames")) {
      frames.push_back(entry.path().filename().string());
      EXPECT_TRUE(folder_.read("frames/" + frames.back()) == undisturbed_.read("frames/" + frames.back()))
          << c.name << ": " << frames.back();
    }
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(frame_files)) << c.name;
  }
}

}  // namespace
}  // namespace brelvank::tools
