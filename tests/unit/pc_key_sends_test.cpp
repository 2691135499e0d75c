// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc_key_sends.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/memory/memory_time_and_pace.h"
#include "tests/pc_strokes.h"
#include "tests/recording_hook.h"

namespace brelvank::platform {
namespace {

using namespace brelvank::testing;
using Sends = PhysicalKey::Sends;

// A few keys as a platform's table gives them; the window's and the page's
// tables hand the same physical keyboard keys like these.
constexpr PhysicalKey a_key{1, Sends::pc_key, key(scan::a)};
constexpr PhysicalKey shift_key{2, Sends::pc_key, key(scan::left_shift)};
constexpr PhysicalKey up_key{3, Sends::pc_key, grey(scan::up)};
constexpr PhysicalKey ctrl_key{4, Sends::pc_key, key(scan::ctrl)};
constexpr PhysicalKey alt_key{5, Sends::pc_key, key(scan::alt)};
// This key and Pause carry no scan code of their own, because what they send depends on the
// modifiers held at the time.
constexpr PhysicalKey print_screen_key{6, Sends::print_screen, {}};
constexpr PhysicalKey pause_key{7, Sends::pause, {}};
// A key without a counterpart on the PC: pressing and releasing it must leave the recorded codes
// empty.
constexpr PhysicalKey no_pc_key{-1, Sends::nothing, {}};
// Two keys of a platform that are one key of the PC (the ISO keyboard's #
// and the US keyboard's \ in the same place).
constexpr PhysicalKey backslash_key{8, Sends::pc_key, key(scan::backslash)};
// The scan code is the same as the backslash key's; the number in front is what differs, and it is
// what allows the two to be held at the same time.
constexpr PhysicalKey hash_key{9, Sends::pc_key, key(scan::backslash)};

// One event of a scripted key sequence. The key is left empty for focus_lost, which concerns
// whatever keys are held.
struct Step {
  enum Kind : std::uint8_t { press, release, focus_lost } kind;
  PhysicalKey key;
};
Step press(PhysicalKey key) { return {Step::press, key}; }
Step release(PhysicalKey key) { return {Step::release, key}; }
const Step focus_lost{Step::focus_lost, {}};

// Plays the steps on a new keyboard and returns the codes the hook saw. The hook is set up before
// the first key is delivered, so that the recording starts with the first code. Held keys are
// released once more at the end, and those break codes are recorded too: a sequence that leaves a
// key down shows up as extra codes in the comparison.
Codes codes_of(const std::vector<Step>& steps) {
  MemoryPace pace;
  Keyboard keyboard(pace);
  RecordingHook hook(keyboard);
  PhysicalKeyboard keys(keyboard);
  for (const Step& step : steps) {
    if (step.kind == Step::focus_lost) {
      keys.release_held_keys();
    } else {
      keys.deliver(step.key, step.kind == Step::press);
    }
  }
  // Nothing may stay held down once the focus has gone.
  keys.release_held_keys();
  // ADD_FAILURE reports and carries on; a fatal assertion can't be used in a function that returns
  // a value.
  if (keyboard.shift_flags() != 0) ADD_FAILURE() << "a shift key is still down";
  return hook.codes;
}

TEST(PhysicalKeyboard, EachEventOfAKeySendsWhatThePcKeyboardSends) {
  const auto brk = scan::break_of;
  const Codes print_screen_make{scan::grey_prefix, scan::left_shift, scan::grey_prefix,
                                scan::keypad_multiply};
  // The break undoes the make from the inside out: first the key itself, then the fake Shift
  // around it.
  const Codes print_screen_break{scan::grey_prefix, brk(scan::keypad_multiply), scan::grey_prefix,
                                 brk(scan::left_shift)};
  // The shorter form, without the fake Shift, is expected when Shift or Ctrl is already down as
  // PrtSc is pressed.
  const Codes grey_multiply{scan::grey_prefix, scan::keypad_multiply};
  const Codes grey_multiply_break{scan::grey_prefix, brk(scan::keypad_multiply)};
  // Codes are compared over the whole sequence. In the PrtSc row that begins with Ctrl, the repeat
  // comes after Ctrl is up and would be wrapped in a fake Shift if the modifiers were looked at
  // again; the form chosen at the first press must stay until the release. In the last row both
  // keys go down, giving two make codes. Releasing the backslash key twice gives one break code,
  // since the second release finds nothing held, and the hash key then gives its own.
  const struct {
    const char* name;
    std::vector<Step> steps;
    Codes codes;
  } cases[] = {
      {"a stroke", {press(a_key), release(a_key)}, stroke(scan::a)},
      {"a grey stroke", {press(up_key), release(up_key)}, grey_stroke(scan::up)},
      {"a key held repeats its make code",
       {press(a_key), press(a_key), press(a_key), release(a_key)},
       {scan::a, scan::a, scan::a, brk(scan::a)}},
      {"a release without its press", {release(a_key), release(print_screen_key)}, {}},
      {"a key the PC lacks", {press(no_pc_key), release(no_pc_key)}, {}},
      {"Pause, with no break codes",
       {press(pause_key), release(pause_key)},
       {scan::pause_prefix, scan::ctrl, scan::num_lock, scan::pause_prefix, brk(scan::ctrl),
        brk(scan::num_lock)}},
      {"Ctrl+Pause is Break",
       {press(ctrl_key), press(pause_key), release(pause_key), release(ctrl_key)},
       with_ctrl(grey_stroke(scan::scroll_lock))},
      {"PrtSc alone, inside a fake Shift",
       {press(print_screen_key), release(print_screen_key)},
       print_screen_make + print_screen_break},
      {"Shift+PrtSc",
       {press(shift_key), press(print_screen_key), release(print_screen_key), release(shift_key)},
       with_shift(grey_multiply + grey_multiply_break)},
      {"Alt+PrtSc is SysRq",
       {press(alt_key), press(print_screen_key), release(print_screen_key), release(alt_key)},
       with_alt(stroke(scan::sys_req))},
      {"PrtSc keeps the form of its press, repeated and released after Ctrl",
       {press(ctrl_key), press(print_screen_key), release(ctrl_key), press(print_screen_key),
        release(print_screen_key)},
       Codes{scan::ctrl} + grey_multiply + Codes{brk(scan::ctrl)} + grey_multiply + grey_multiply_break},
      {"two keys of the platform that are one PC key are held apart",
       {press(backslash_key), press(hash_key), release(backslash_key), release(backslash_key),
        release(hash_key)},
       {scan::backslash, scan::backslash, brk(scan::backslash), brk(scan::backslash)}},
  };
  for (const auto& c : cases) EXPECT_EQ(codes_of(c.steps), c.codes) << c.name;
}

// Focus loss sends break codes in the order of pressing, not in reverse. The held form matters as
// well: with Ctrl and PrtSc down, Ctrl is let go first, yet PrtSc still ends in the short form it
// was pressed with.
TEST(PhysicalKeyboard, LosingTheFocusReleasesEveryHeldKeyOnceInTheOrderTheyWerePressed) {
  const auto brk = scan::break_of;
  // Because codes_of releases the held keys again at the end, each row also checks that a second
  // release adds no codes. A repeated make code must not move a key to the back: A, Ctrl, A is
  // released as A, then Ctrl. Pause leaves nothing held, since its whole sequence goes out with
  // the press.
  const struct {
    const char* name;
    std::vector<Step> steps;
    Codes codes;
  } cases[] = {
      {"Shift, a grey key and a letter",
       {press(shift_key), press(up_key), press(a_key), focus_lost},
       {scan::left_shift, scan::grey_prefix, scan::up, scan::a, brk(scan::left_shift), scan::grey_prefix,
        brk(scan::up), brk(scan::a)}},
      {"a letter, then Shift",
       {press(a_key), press(shift_key), focus_lost},
       {scan::a, scan::left_shift, brk(scan::a), brk(scan::left_shift)}},
      {"a repeat keeps the key's place",
       {press(a_key), press(ctrl_key), press(a_key), focus_lost},
       {scan::a, scan::ctrl, scan::a, brk(scan::a), brk(scan::ctrl)}},
      {"a key let go before is not let go again",
       {press(a_key), press(up_key), release(a_key), focus_lost},
       {scan::a, scan::grey_prefix, scan::up, brk(scan::a), scan::grey_prefix, brk(scan::up)}},
      {"PrtSc in the form of its press",
       {press(ctrl_key), press(print_screen_key), focus_lost},
       {scan::ctrl, scan::grey_prefix, scan::keypad_multiply, brk(scan::ctrl), scan::grey_prefix,
        brk(scan::keypad_multiply)}},
      {"the releases after the focus came back end nothing",
       {press(shift_key), press(a_key), focus_lost, release(a_key), release(shift_key)},
       {scan::left_shift, scan::a, brk(scan::left_shift), brk(scan::a)}},
      {"nothing held",
       {press(pause_key), focus_lost, focus_lost},
       {scan::pause_prefix, scan::ctrl, scan::num_lock, scan::pause_prefix, brk(scan::ctrl),
        brk(scan::num_lock)}},
  };
  for (const auto& c : cases) EXPECT_EQ(codes_of(c.steps), c.codes) << c.name;
}

}  // namespace
}  // namespace brelvank::platform
