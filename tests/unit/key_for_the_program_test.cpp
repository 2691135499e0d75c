// SPDX-License-Identifier: GPL-2.0-or-later
// Which waiting keys count as keys for the program (the platforms' cue to
// run the pace free for what the program does with them): the words the
// reads act on, not the ones they pass over, and none while the reads take
// standard input instead.
#include <gtest/gtest.h>

#include "platform/memory/memory_platform.h"
#include "services/keyboard_reads.h"
#include "tests/pc_strokes.h"

namespace brelvank {
namespace {

using namespace brelvank::testing;

TEST(KeyForTheProgram, OnlyAWordTheReadsActOnCounts) {
  struct Case {
    const char* name;
    Codes codes;
    bool redirected;
    bool for_the_program;
  };
  const Case cases[] = {
      {"nothing", {}, false, false},
      {"a", stroke(scan::a), false, true},
      {"F2", stroke(scan::f2), false, true},
      {"Alt+Enter (the window's fullscreen)", with_alt(stroke(scan::enter)), false, false},
      {"Alt+Backspace", with_alt(stroke(scan::backspace)), false, false},
      {"Alt+Enter, then a", with_alt(stroke(scan::enter)) + stroke(scan::a), false, true},
      {"a while the reads take standard input", stroke(scan::a), true, false},
  };
  for (const Case& c : cases) {
    platform::MemoryPlatform platform;
    platform.standard_input.set_redirected(c.redirected);
    // Before the reads say which words they act on, every one counts.
    platform.keyboard.deliver(scan::a);
    platform.keyboard.deliver(scan::break_of(scan::a));
    EXPECT_TRUE(platform.keyboard.key_for_the_program()) << c.name;
    platform.keyboard.flush_buffer();
    const KeyboardReads reads(platform.keyboard, platform.standard_input, [] {});
    for (const std::uint8_t code : c.codes) platform.keyboard.deliver(code);
    EXPECT_EQ(platform.keyboard.key_for_the_program(), c.for_the_program) << c.name;
  }
}

}  // namespace
}  // namespace brelvank
