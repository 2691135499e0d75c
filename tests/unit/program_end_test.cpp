// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/program_end.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"

namespace brelvank {
namespace {

// Checks how a program run ends: by a trapped error, by a fatal report, or by a request to end
// while it is already ending. run_trapped calls an entry function, and an error raised in it goes
// either to the handler set in ErrorState or to a report on the console. ProgramEnd then carries
// out the EndSteps, gives the process back, and its status becomes the result of run_trapped. The
// steps used here just note their names, so the tests can check that they ran and in which order.
class RecordingEndSteps final : public EndSteps {
 public:
  void close_all_files() override { calls.push_back("close_all_files"); }
  void restore_start_screen() override { calls.push_back("restore_start_screen"); }
  void remove_keyboard_hook() override { calls.push_back("remove_keyboard_hook"); }
  std::vector<std::string> calls;
};

class ProgramEndTest : public ::testing::Test {
 protected:
  // Runs the entry with the fixture's own parts and returns the exit status; the last callback
  // counts how often the run was abandoned.
  int run(const std::function<void()>& entry) {
    return run_trapped(errors, end, entry, [this] { ++abandons; });
  }

  platform::MemoryPlatform platform;
  ErrorState errors;
  RecordingEndSteps steps;
  // Members are built in the order they are declared, so this one has to stay below the three it
  // is built from.
  ProgramEnd end{errors, platform.parts, steps};
  int abandons = 0;
};

// The error text of a fatal report line, or nothing when the bytes are not one.
std::optional<std::string> fatal_report_text(const std::string& bytes) {
  const std::string middle = " in line No line number in module BRELVANK at address ";
  const std::size_t location_size = 9;  // XXXX:XXXX
  const std::size_t at = bytes.find(middle);
  // rfind with position 0 looks at the very start of the text and nowhere else, so this asks
  // whether the report begins with a new line.
  if (bytes.rfind("\r\n", 0) != 0 || at == std::string::npos) return std::nullopt;
  const std::string location = bytes.substr(at + middle.size());
  // The address must be followed by one line end and nothing more. A prompt after the report makes
  // this fail, so callers have to cut it off first.
  if (location.size() != location_size + 2 || location.substr(location_size) != "\r\n" ||
      location[4] != ':') {
    return std::nullopt;
  }
  // The address itself is not compared, just its form: upper-case hexadecimal digits on both sides
  // of the colon at index 4.
  for (std::size_t i = 0; i < location_size; ++i) {
    const char c = location[i];
    if (i != 4 && !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')))
      return std::nullopt;
  }
  // Leaves out the two bytes of the leading line end. With "Overflow" the middle part is found at
  // 10, so 8 characters are taken from index 2.
  return bytes.substr(2, at - 2);
}

TEST_F(ProgramEndTest, TrappedErrorRunsTheHandlerInPlaceOfTheFailingStatement) {
  ErrorCode seen = 0;
  bool resumed = false;
  errors.set_error_trap([&] {
    seen = errors.current_error_code();
    EXPECT_TRUE(errors.error_handler_active());
    end.end_program();
  });
  EXPECT_EQ(run([&] {
              raise_error(error::file_not_found);
              resumed = true;
            }),
            0);
  EXPECT_EQ(seen, error::file_not_found);
  // Ending the program from the handler must not return to the statement after the one that
  // failed.
  EXPECT_FALSE(resumed);
  EXPECT_EQ(abandons, 1);
  EXPECT_EQ(errors.current_error_code(), 0);
  // end_program clears the code first, so no prompt is written.
  EXPECT_EQ(platform.console.console(), "");
  EXPECT_EQ(steps.calls,
            (std::vector<std::string>{"close_all_files", "restore_start_screen", "remove_keyboard_hook"}));
  EXPECT_EQ(platform.process.give_backs(), 1);
}

TEST_F(ProgramEndTest, ErrorsThatNoHandlerTakesGoToTheFatalReport) {
  struct Case {
    const char* name;
    bool handler_set;
    bool raise_inside_handler;
    ErrorCode code;
    const char* text;
  };
  // A set handler is not enough to catch an error. One raised while the handler runs goes to the
  // report, and so does a code outside 1 to 255, for which the handler is not called at all. Code
  // 200 is in range but has no text of its own, so a general one is printed.
  const Case cases[] = {
      {"before any handler", false, false, error::overflow, "Overflow"},
      {"while the handler runs", true, true, error::file_not_found, "File not found"},
      {"outside 1..255", true, false, error::out_of_stack_space, "Out of stack space"},
      {"a code without a row", false, false, 200, "Unprintable error"},
  };
  for (const Case& c : cases) {
    platform::MemoryPlatform fresh;
    fresh.process.set_input_is_console(false);  // no prompt in this table
    ErrorState state;
    RecordingEndSteps fresh_steps;
    ProgramEnd fresh_end{state, fresh.parts, fresh_steps};
    int handler_runs = 0;
    if (c.handler_set) {
      state.set_error_trap([&] {
        ++handler_runs;
        if (c.raise_inside_handler) raise_error(c.code);
        fresh_end.end_program();
      });
    }
    // When the handler is meant to fail, overflow is raised first just to get into it; the report
    // must then show the second error, not this one.
    const ErrorCode first = c.raise_inside_handler ? ErrorCode{error::overflow} : c.code;
    const int status = run_trapped(
        state, fresh_end, [&] { raise_error(first); }, [] {});
    EXPECT_EQ(status, 0) << c.name;
    // One run, not two: the error raised inside the handler must not start the handler again.
    EXPECT_EQ(handler_runs, c.raise_inside_handler ? 1 : 0) << c.name;
    EXPECT_EQ(fatal_report_text(fresh.console.console()), c.text)
        << c.name << ": " << fresh.console.console();
    // The code is still set after a fatal report, whereas end_program, called from a handler,
    // clears it.
    EXPECT_EQ(state.current_error_code(), c.code) << c.name;
  }
}

TEST_F(ProgramEndTest, FatalReportOnTheConsoleWaitsForAKeyAfterThePrompt) {
  // A key arrives while the prompt waits; the pause before it takes 2000 ticks.
  platform.pace.at_tick(2500, [&] { platform.keyboard.standard_handler(0x1E); });
  EXPECT_EQ(run([] { raise_error(error::overflow); }), 0);
  const std::string console = platform.console.console();
  const std::string prompt = "\r\nHit any key to return to system\r\n";
  // Has to be fatal: with a shorter text the subtraction below would wrap round to a huge position
  // and substr would throw.
  ASSERT_GE(console.size(), prompt.size());
  EXPECT_EQ(console.substr(console.size() - prompt.size()), prompt);
  EXPECT_EQ(fatal_report_text(console.substr(0, console.size() - prompt.size())), "Overflow");
  // The key comes at tick 2500, so reaching that tick shows the program waited for it and did not
  // end after the pause.
  EXPECT_GE(platform.pace.ticks(), 2500u);
  // The key that ends the wait is also taken out of the keyboard buffer.
  EXPECT_FALSE(platform.keyboard.key_waiting());
}

TEST_F(ProgramEndTest, NoPromptWhenStandardInputOrOutputIsRedirected) {
  // The flag sets both sides, so that just one is redirected in each turn: first the input with
  // output on the screen, then the output with input from the console.
  for (bool input_console : {false, true}) {
    platform::MemoryPlatform fresh;
    fresh.process.set_input_is_console(input_console);
    fresh.console.set_output_is_screen(!input_console);
    ErrorState state;
    RecordingEndSteps fresh_steps;
    ProgramEnd fresh_end{state, fresh.parts, fresh_steps};
    EXPECT_EQ(run_trapped(
                  state, fresh_end, [] { raise_error(error::overflow); }, [] {}),
              0);
    EXPECT_EQ(fresh.console.console().find("Hit any key"), std::string::npos);
  }
}

TEST_F(ProgramEndTest, TerminationDuringTheEndSequenceStillGivesEverythingBack) {
  errors.set_error_trap([&] { end.end_program(); });
  // A close request that comes while the end sequence runs ends at once.
  struct SecondEnd final : EndSteps {
    ProgramEnd* end = nullptr;
    // Runs as the first step of end_sequence(130) and asks for another end from within it.
    void close_all_files() override { end->end_sequence(143); }
    void restore_start_screen() override {}
    void remove_keyboard_hook() override {}
  } reentering;
  ProgramEnd reentrant{errors, platform.parts, reentering};
  // Set afterwards because the two objects need each other: ProgramEnd takes the steps when it is
  // built, so the steps can't know it sooner.
  reentering.end = &reentrant;
  EXPECT_EQ(run_trapped(
                errors, reentrant, [&] { reentrant.end_sequence(130); }, [] {}),
            143);
  // Two end sequences were started, but the process must be given back once.
  EXPECT_EQ(platform.process.give_backs(), 1);
}

}  // namespace
}  // namespace brelvank
