// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/key_traps.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"
#include "services/error_code.h"
#include "services/keyboard_reads.h"
#include "services/number_model.h"
#include "tests/pc_strokes.h"
#include "tests/raised_by.h"

namespace brelvank {
namespace {

using namespace brelvank::testing;

// Set-1 sequences of whole key strokes.
const Codes f1 = stroke(scan::f1);
const Codes f2 = stroke(scan::f2);
const Codes f3 = stroke(scan::f3);
// Polling after this stroke starts a pause. The pause test also sends it while a pause is running,
// where it does not end it.
const Codes ctrl_num_lock = with_ctrl(stroke(scan::num_lock));

// Puts whole strokes one after another, so the order of the list is the order of typing. An empty
// list gives no codes.
Codes join(std::initializer_list<Codes> parts) {
  Codes all;
  for (const Codes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Thrown by the end-of-input callback of the reads below. No test here expects it, so a read that
// runs out of input fails its test.
struct EndOfInput {};

class KeyTrapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    traps.module_start();
    // A runaway wait fails the test instead of hanging it.
    platform.pace.on_every_tick([this] {
      // The ticks of all polls and waits in one test add up on the same clock, so the limit covers
      // the test as a whole. gtest reports the exception as a failure.
      if (platform.pace.ticks() > 1'000'000) throw std::runtime_error("the poll never came back");
    });
  }

  // Hands the codes over without polling. A trapped key is taken here, but its handler starts at a
  // later poll point.
  void deliver(const Codes& codes) {
    for (std::uint8_t code : codes) platform.keyboard.deliver(code);
  }
  void deliver_at(std::uint64_t tick, Codes codes) {
    // The callback runs after this call has returned, so it holds its own copy of the codes.
    platform.pace.at_tick(tick, [this, codes] { deliver(codes); });
  }

  // A handler that notes its key once past the poll point of its label, then
  // passes two more poll points and returns.
  void arm_logging(std::int16_t key) {
    // The poll point before the log line is what shows nesting. With F1 and F3 both pending, the
    // outer poll starts handler 1, whose first poll point starts handler 3. That one logs and
    // returns first, so the log reads "3 1 ".
    traps.set_key_trap(key, [this, key] {
      traps.poll_point();
      log += std::to_string(key) + " ";
      traps.poll_point();
      traps.poll_point();
      traps.return_from_trap();
    });
    // Setting a handler does not arm the key. Until the trap is enabled, the key still goes to the
    // ordinary reads.
    traps.enable_key_trap(key);
  }

  // The speed keys: two poll points, one assignment, one poll point, return.
  void arm_speed_keys() {
    const auto handler = [this](auto assign) {
      // The inner lambda is stored as the trap's handler and outlives this call, so it copies the
      // assignment instead of referring to it.
      return [this, assign] {
        traps.poll_point();
        traps.poll_point();
        assign();
        traps.poll_point();
        traps.return_from_trap();
      };
    };
    // Keys 1 and 2 scale the current value, so their result depends on what ran before them, while
    // key 3 overwrites it. From 4.0, key 1 gives 6.0.
    traps.set_key_trap(1, handler([this] { speed_factor = store_single(multiply(speed_factor, 1.5L)); }));
    traps.enable_key_trap(1);
    traps.set_key_trap(2, handler([this] { speed_factor = store_single(divide(speed_factor, 1.5L)); }));
    traps.enable_key_trap(2);
    traps.set_key_trap(3, handler([this] { speed_factor = calibrated_speed; }));
    traps.enable_key_trap(3);
  }

  // Everything the reads can still take out of the buffer.
  std::string buffered() {
    // Reading empties the buffer, so a second call returns an empty string, and a call whose
    // result is ignored serves as a flush. The high byte of a word is printed before the low one,
    // both in decimal: 0x3E00 becomes "62:0 ".
    std::string all;
    while (platform.keyboard.bios().key_waiting()) {
      const std::uint16_t word = platform.keyboard.take_key_word();
      all += std::to_string(word >> 8) + ":" + std::to_string(word & 0xFF) + " ";
    }
    return all;
  }

  // Members are built in the order of declaration. The platform, the error state and the echo must
  // stay above the traps and the reads, which are constructed from them.
  platform::MemoryPlatform platform;
  ErrorState errors;
  PrinterEcho printer_echo;
  KeyTraps traps{platform.keyboard, platform.pace, errors, printer_echo};
  KeyboardReads reads{platform.keyboard, platform.standard_input, [] { throw EndOfInput{}; }};
  std::string log;
  Single speed_factor = 4.0f;
  Single calibrated_speed = 4.0f;
};

TEST_F(KeyTrapsTest, ArmedKeysAreTakenAndRunTheirHandlerOncePerPollPoint) {
  struct Case {
    const char* name;
    Codes codes;
    std::string log;       // handlers run at one poll point, in their order
    std::string buffered;  // what the reads can still see, as scan:char
  };
  // A key that is taken leaves no word, so log and buffer together tell a trapped key from one
  // that was passed on or swallowed. Grey Up arrives as 0x48E0, shown as "72:224 ", and does not
  // count as key 11, whose scan code it shares. Five presses of F1 before the poll make one
  // pending press, not five.
  const Case cases[] = {
      {"F1 five times", join({f1, f1, f1, f1, f1}), "1 ", ""},
      {"releases alone", Codes{scan::break_of(scan::f1), scan::break_of(scan::f2), scan::break_of(scan::f3)},
       "", ""},
      {"Shift+F2", with_shift(stroke(scan::f2)), "2 ", ""},
      {"right Shift+F2", held(scan::right_shift, stroke(scan::f2)), "2 ", ""},
      {"Ctrl+F2", with_ctrl(stroke(scan::f2)), "2 ", ""},
      {"Alt+F2", with_alt(stroke(scan::f2)), "2 ", ""},
      {"F3 then F1: F3 runs inside F1's label", join({f3, f1}), "3 1 ", ""},
      {"F4 is not armed", stroke(scan::f4), "", "62:0 "},
      {"keypad Up is key 11", stroke(scan::keypad_8), "11 ", ""},
      {"grey Up is not key 11", grey_stroke(scan::up), "", "72:224 "},
      {"grey F11 is still key 30", grey_stroke(scan::f11), "30 ", ""},
      {"Ctrl+Break goes on", with_ctrl(stroke(scan::scroll_lock)), "", "0:0 "},
      {"Ctrl+Alt+Break is swallowed", with_ctrl(with_alt(stroke(scan::scroll_lock))), "", ""},
      {"Ctrl+Alt+NumLock is swallowed", with_ctrl(with_alt(stroke(scan::num_lock))), "", ""},
  };
  for (const Case& c : cases) {
    // Drops the traps of the previous case before they are armed again.
    traps.module_start();
    for (const int key : {1, 2, 3, 11, 30}) arm_logging(static_cast<std::int16_t>(key));
    log.clear();
    buffered();
    deliver(c.codes);
    traps.poll_point();
    EXPECT_EQ(log, c.log) << c.name;
    EXPECT_EQ(buffered(), c.buffered) << c.name;
    EXPECT_FALSE(traps.paused()) << c.name;
    log.clear();
    // All pending presses were used up by the first poll, including those started inside another
    // handler, so nothing may be left to run.
    traps.poll_point();
    EXPECT_EQ(log, "") << c.name << ": a press runs its handler once";
  }
}

TEST_F(KeyTrapsTest, OnePollPointStartsOneTrapAndTheNextWaitsForTheNextPoint) {
  // These handlers have no poll points of their own, so a second pending key cannot start inside
  // the first and the limit of one start for each call becomes visible.
  traps.set_key_trap(1, [this] {
    log += "1 ";
    traps.return_from_trap();
  });
  traps.enable_key_trap(1);
  traps.set_key_trap(2, [this] {
    log += "2 ";
    traps.return_from_trap();
  });
  traps.enable_key_trap(2);
  // F2 is typed first, yet handler 1 runs first: the lower key number goes ahead, not the earlier
  // press.
  deliver(join({f2, f1}));
  traps.poll_events();
  EXPECT_EQ(log, "1 ");
  traps.poll_events();
  EXPECT_EQ(log, "1 2 ");
}

TEST_F(KeyTrapsTest, PressDuringItsOwnHandlerRunsItOnceMoreAfterTheReturn) {
  int runs = 0;
  std::vector<int> depths;
  traps.set_key_trap(1, [&] {
    traps.poll_point();
    depths.push_back(traps.running_handlers());
    // Only the first run types more, or the handler would call for itself without end. The two
    // presses fall together into one pending press, which the next poll point must not start
    // because key 1 is held until its handler returns.
    if (++runs == 1) deliver(join({f1, f1}));
    traps.poll_point();
    traps.return_from_trap();
  });
  traps.enable_key_trap(1);
  deliver(f1);
  traps.poll_point();
  EXPECT_EQ(runs, 1) << "held while it runs, so it cannot start inside itself";
  traps.poll_point();
  EXPECT_EQ(runs, 2);
  // A depth of 1 in both runs shows that the second began after the first had returned and was not
  // nested in it.
  EXPECT_EQ(depths, (std::vector<int>{1, 1}));
  traps.poll_point();
  EXPECT_EQ(runs, 2);
}

TEST_F(KeyTrapsTest, F1AndF3BeforeOnePollPointLeaveTheCalibratedSpeedTimesOneAndAHalf) {
  for (const Codes& codes : {join({f1, f3}), join({f3, f1})}) {
    traps.module_start();
    arm_speed_keys();
    // A start value other than the calibrated 4.0 makes the order visible. F3 nested in F1 sets
    // 4.0, then F1 multiplies it to 6.0. F1 running whole before F3 would end at 4.0 instead.
    speed_factor = 7.0f;
    deliver(codes);
    traps.poll_point();
    EXPECT_EQ(speed_factor, 6.0f) << "F3 runs whole at the poll point of F1's label";
  }
}

TEST_F(KeyTrapsTest, KeyBeforeItsTrapIsEnabledIsAnOrdinaryKey) {
  traps.set_key_trap(2, [this] { traps.return_from_trap(); });
  deliver(f2);
  traps.poll_point();
  // The length is given because the text begins with a NUL, at which a plain literal would end.
  // The second byte is the scan code of F2.
  EXPECT_EQ(reads.read_key_nowait(), std::string("\0\x3C", 2));
  traps.enable_key_trap(2);
  deliver(f2);
  traps.poll_point();
  EXPECT_EQ(reads.read_key_nowait(), "");
}

TEST_F(KeyTrapsTest, NoHandlerStartsWhileTheErrorHandlerIsActiveAndTheKeysStayTaken) {
  arm_logging(1);
  errors.set_error_trap([] {});
  // Routing the error to the trap makes the error handler active, and nothing in this test ends
  // it. Without that state the checks below would prove nothing.
  ASSERT_TRUE(errors.route(ErrorRaised{error::overflow, {}}));
  deliver(join({f1, f1}));
  for (int i = 0; i < 3; ++i) traps.poll_point();
  EXPECT_EQ(log, "");
  // An empty read shows that the presses were taken from the buffer although no handler ran.
  EXPECT_EQ(reads.read_key_nowait(), "");

  // The error report's wait: F1 does not end it, a letter does.
  deliver_at(platform.pace.ticks() + 10, f1);
  deliver_at(platform.pace.ticks() + 20, stroke(scan::a));
  EXPECT_EQ(reads.wait_keys(1), "a");
  traps.poll_point();
  EXPECT_EQ(log, "");
}

TEST_F(KeyTrapsTest, PauseStandsStillUntilAnOrdinaryKeyAndTakesIt) {
  struct Case {
    const char* name;
    Codes during;  // delivered at the first tick of the pause
    bool ends_pause;
    std::string buffered;
    std::string log;  // handlers run after the pause
  };
  // A release behaves differently here than outside a pause: the break code of F2 alone starts its
  // handler afterwards, while at an ordinary poll point releases start nothing. An ordinary key
  // ends the pause even by its release, and is not left for the reads.
  const Case cases[] = {
      {"a letter", Codes{scan::a}, true, "", ""},
      {"a release alone", Codes{scan::break_of(scan::a)}, true, "", ""},
      {"a grey key", grey_stroke(scan::up), true, "", ""},
      {"Shift goes on", stroke(scan::left_shift), false, "", ""},
      {"Ctrl goes on", stroke(scan::ctrl), false, "", ""},
      {"Alt, locks and Insert are taken",
       stroke(scan::alt) + stroke(scan::caps_lock) + stroke(scan::num_lock) + stroke(scan::scroll_lock) +
           stroke(scan::keypad_0),
       false, "", ""},
      {"Ctrl+NumLock again", ctrl_num_lock, false, "", ""},
      {"F1 is taken and runs after the pause", f1, false, "", "1 "},
      {"F2 released alone counts as a press", Codes{scan::break_of(scan::f2)}, false, "", "2 "},
  };
  for (const Case& c : cases) {
    traps.module_start();
    for (const int key : {1, 2, 3}) arm_logging(static_cast<std::int16_t>(key));
    log.clear();
    deliver(ctrl_num_lock);
    // The pause begins at the poll below, so ticks counted from here fall inside it.
    const std::uint64_t start = platform.pace.ticks();
    deliver_at(start + 2, c.during);
    // An ordinary key release ends the pause at the latest here.
    deliver_at(start + 100, Codes{scan::break_of(scan::b)});
    traps.poll_point();
    EXPECT_FALSE(traps.paused()) << c.name;
    // A pause that the case itself ends is over soon after tick start + 2. Otherwise it lasts
    // until the release at start + 100, so the clock tells the two apart.
    EXPECT_EQ(platform.pace.ticks() < start + 100, c.ends_pause) << c.name;
    EXPECT_EQ(buffered(), c.buffered) << c.name;
    // The flags also hold the lock and Insert bits, so zero proves as well that those keys toggled
    // nothing during the pause.
    EXPECT_EQ(platform.keyboard.shift_flags(), 0) << c.name << ": no modifier left held";
    for (int i = 0; i < 3; ++i) traps.poll_point();
    EXPECT_EQ(log, c.log) << c.name;
    // Past the fallback key, so that it cannot end the next case's pause.
    while (platform.pace.ticks() <= start + 100) platform.pace.tick();
  }
}

TEST_F(KeyTrapsTest, CtrlPrtScTogglesThePrinterEchoAtThePollPointAndGoesOn) {
  struct Case {
    const char* name;
    Codes codes;
    std::string read;
  };
  // Both strokes toggle the echo, but the reads see them differently. The grey key gives the word
  // 0x7200, read as NUL and 72h. The keypad's gives 0x9600, whose scan code is not among the
  // delivered ones, so the read returns nothing.
  const Case cases[] = {
      {"Ctrl with the grey PrtSc", with_ctrl(grey_stroke(scan::keypad_multiply)), std::string("\0\x72", 2)},
      {"Ctrl with the keypad's *", with_ctrl(stroke(scan::keypad_multiply)), ""},
  };
  for (const Case& c : cases) {
    traps.module_start();
    // The second stroke of the previous case is not read there. Without the flush its word would
    // be the first one read here.
    platform.keyboard.flush_buffer();
    deliver(c.codes);
    EXPECT_FALSE(printer_echo.on) << c.name;
    traps.poll_point();
    EXPECT_TRUE(printer_echo.on) << c.name;
    EXPECT_EQ(reads.read_key_nowait(), c.read) << c.name;
    // The second stroke switches the echo off again, which also leaves it off for the next case.
    deliver(c.codes);
    traps.poll_point();
    EXPECT_FALSE(printer_echo.on) << c.name;
  }
  deliver(grey_stroke(scan::keypad_multiply));
  traps.poll_point();
  EXPECT_FALSE(printer_echo.on) << "PrtSc without Ctrl";
}

TEST_F(KeyTrapsTest, KeyNumbersOutsideTheTrappableOnesRaiseIllegalFunctionCall) {
  // The numbers sit at the edges of the accepted ranges, 1 to 25 and 30 to 31. Setting and
  // enabling must refuse the same numbers.
  for (const int number : {0, -1, 26, 29, 32, 255}) {
    const auto key = static_cast<std::int16_t>(number);
    EXPECT_EQ(raised_by([&] { traps.set_key_trap(key, [] {}); }), error::illegal_function_call) << key;
    EXPECT_EQ(raised_by([&] { traps.enable_key_trap(key); }), error::illegal_function_call) << key;
  }
  for (const int number : {1, 15, 25, 30, 31}) {
    const auto key = static_cast<std::int16_t>(number);
    EXPECT_EQ(raised_by([&] { traps.set_key_trap(key, [] {}); }), std::nullopt) << key;
    EXPECT_EQ(raised_by([&] { traps.enable_key_trap(key); }), std::nullopt) << key;
  }
}

TEST_F(KeyTrapsTest, AHandlerThatKeepsRestartingItselfRunsOutOfStackSpace) {
  // Enabling its own trap again lets a pending press start it inside itself.
  int deepest = 0;
  // Each level enables the trap that its own start had put on hold, then types F1 and polls, so
  // the next level starts inside it. The depth grows by one each time until no context is left.
  traps.set_key_trap(1, [&] {
    deepest = std::max(deepest, traps.running_handlers());
    traps.enable_key_trap(1);
    deliver(f1);
    traps.poll_point();
    traps.return_from_trap();
  });
  traps.enable_key_trap(1);
  deliver(f1);
  EXPECT_EQ(raised_by([&] { traps.poll_point(); }), error::out_of_stack_space);
  EXPECT_EQ(deepest, KeyTraps::max_handler_contexts);
  // The error leaves through all nested handlers before any of them reaches its return, and their
  // contexts must still be given up.
  EXPECT_EQ(traps.running_handlers(), 0);
}

TEST_F(KeyTrapsTest, ReturnWithoutARunningHandlerIsAnError) {
  EXPECT_EQ(raised_by([&] { traps.return_from_trap(); }), ErrorCode{3});
  // The first return ends the handler's context but comes back to the handler's code, so the
  // second one finds no running handler and raises the same error as a return outside a handler.
  traps.set_key_trap(1, [this] {
    traps.return_from_trap();
    traps.return_from_trap();
  });
  traps.enable_key_trap(1);
  deliver(f1);
  EXPECT_EQ(raised_by([&] { traps.poll_point(); }), ErrorCode{3});
}

TEST_F(KeyTrapsTest, ModuleStartDisarmsAndRemovingTheHookGivesKeysBackToTheStandardHandler) {
  arm_logging(1);
  traps.module_start();
  deliver(f1);
  traps.poll_point();
  EXPECT_EQ(log, "");
  // 59 is 3Bh, the scan code of F1: the disarmed key reaches the buffer like any other.
  EXPECT_EQ(buffered(), "59:0 ");

  arm_logging(1);
  // The trap is still armed here, so it is the missing hook alone that lets F1 through to the
  // buffer.
  traps.remove_keyboard_hook();
  EXPECT_FALSE(platform.keyboard.hook_installed());
  deliver(f1);
  traps.poll_point();
  EXPECT_EQ(log, "");
  EXPECT_EQ(buffered(), "59:0 ");
}

}  // namespace
}  // namespace brelvank
