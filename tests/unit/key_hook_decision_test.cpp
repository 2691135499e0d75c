// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/key_hook_decision.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/pc_scan_codes.h"

namespace brelvank {
namespace {

namespace scan = platform::scan;
namespace shift = platform::shift;

// Each case here hands decide_key_hook one key code with the state around it and compares the
// returned KeyHookAction with the expected one. The armed keys travel as a bit mask in which key n
// owns bit n, and the helpers below spell out the recurring actions. Pause and prefix state are
// part of the input, so no case depends on the one before.
constexpr std::uint32_t key_bit(std::size_t key) { return 1u << key; }

// The hook's answers written out: what passes on, what is noted, what is asked for.
KeyHookAction passes() { return {.passed_on = true}; }
// News without passed_on means the code is swallowed: it goes no further, and nothing is requested
// for it.
KeyHookAction noted() { return {.news = true}; }
KeyHookAction presses(std::size_t key) { return {.pressed_key = key, .news = true}; }
KeyHookAction asks_pause() { return {.pause_request = true, .news = true}; }

// A case names only the action members it expects to be set; the ones it leaves out are expected
// at their defaults.
TEST(KeyHookDecision, EachCodeAndStateGivesItsAction) {
  struct Case {
    const char* name;
    KeyHookInput input;
    KeyHookAction action;
  };
  // Keys 1, 11 and 30 give the mask 0x40000802. Break is left unarmed, so Ctrl+Break passes on in
  // the table.
  const KeyHookInput armed_f1_and_up{
      .armed_keys = key_bit(1) | key_bit(11) | key_bit(30), .printer_echo_armed = true, .pause_armed = true};
  const auto with = [&](std::uint8_t code, std::uint8_t shift_flags = 0, bool prefix_seen = false,
                        bool paused = false) {
    // Working on a copy keeps the shared armed state the same for every case.
    KeyHookInput input = armed_f1_and_up;
    input.code = code;
    input.shift_flags = shift_flags;
    input.prefix_seen = prefix_seen;
    input.paused = paused;
    return input;
  };
  // Some cases differ in one input only. The keypad's Up and the grey Up send the same code in
  // scan code set 1, so prefix_seen alone decides between key 11 and passing on. The release of F1
  // passes on normally, but during a pause it counts as a press of key 1.
  const Case cases[] = {
      {"a letter passes on", with(scan::a), passes()},
      {"a grey prefix is remembered and passes on",
       with(scan::grey_prefix),
       {.prefix_seen = true, .passed_on = true}},
      {"an armed key is taken", with(scan::f1), presses(1)},
      {"its release passes on", with(scan::break_of(scan::f1)), passes()},
      {"with Shift it is the same key", with(scan::f1, shift::left_shift), presses(1)},
      {"an unarmed key passes on", with(scan::f2), passes()},
      {"the keypad's Up is key 11", with(scan::keypad_8), presses(11)},
      {"the grey Up is not", with(scan::up, 0, true), passes()},
      {"F11 is key 30 after a prefix too", with(scan::f11, 0, true), presses(30)},
      {"Ctrl+PrtSc asks for the echo and passes on",
       with(scan::keypad_multiply, shift::ctrl, true),
       {.printer_echo_request = true, .news = true, .passed_on = true}},
      {"Ctrl+NumLock asks for the pause", with(scan::num_lock, shift::ctrl), asks_pause()},
      {"Ctrl+Alt+NumLock is swallowed", with(scan::num_lock, shift::ctrl | shift::alt), noted()},
      {"Ctrl+Break without its trap armed passes on", with(scan::scroll_lock, shift::ctrl), passes()},
      {"Ctrl+Alt+Break is swallowed", with(scan::scroll_lock, shift::ctrl | shift::alt), noted()},
      {"in a pause Ctrl+NumLock is only taken", with(scan::num_lock, shift::ctrl, false, true), noted()},
      {"in a pause a letter ends it", with(scan::a, 0, false, true), asks_pause()},
      {"in a pause a release ends it", with(scan::break_of(scan::a), 0, false, true), asks_pause()},
      {"in a pause a prefix ends it",
       with(scan::grey_prefix, 0, false, true),
       {.prefix_seen = true, .pause_request = true, .news = true}},
      {"in a pause Shift passes on", with(scan::left_shift, 0, false, true), passes()},
      {"in a pause a lock is taken", with(scan::caps_lock, 0, false, true), noted()},
      {"in a pause an armed key's release counts as its press",
       with(scan::break_of(scan::f1), 0, false, true), presses(1)},
  };
  for (const Case& c : cases) EXPECT_EQ(decide_key_hook(c.input), c.action) << c.name;

  // This is the table's Ctrl+Break input with its trap armed: the same code now requests a break
  // and is no longer passed on.
  KeyHookInput break_armed = with(scan::scroll_lock, shift::ctrl);
  break_armed.break_armed = true;
  EXPECT_EQ(decide_key_hook(break_armed), (KeyHookAction{.break_request = true, .news = true}));
  // With the pause unarmed, Ctrl+NumLock is handed on like an ordinary key, where the table
  // expects a pause request.
  KeyHookInput pause_unarmed = with(scan::num_lock, shift::ctrl);
  pause_unarmed.pause_armed = false;
  EXPECT_EQ(decide_key_hook(pause_unarmed), passes()) << "Ctrl+NumLock with the pause off";
}

}  // namespace
}  // namespace brelvank
