// SPDX-License-Identifier: GPL-2.0-or-later
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "platform/linux/sdl_key_codes.h"
#include "platform/memory/memory_time_and_pace.h"
#include "platform/pc_scan_codes.h"
#include "tests/recording_hook.h"

namespace brelvank::platform {
namespace {

using Codes = std::vector<std::uint8_t>;

using testing::RecordingHook;

// These tests turn SDL key events into PC set one scan codes and check the exact bytes. An event's
// scancode goes through sdl_key to a PhysicalKeyboard, which sends codes to the Keyboard, where
// RecordingHook collects them. PhysicalKeyboard remembers which keys are down, so results depend
// on the order of presses and releases, and tests clear the recorded codes between the parts they
// compare.
struct Event {
  SDL_Scancode scancode;
  bool pressed;
  bool repeat = false;  // SDL's key repeat: one more press
};

Event press(SDL_Scancode scancode) { return {scancode, true}; }
Event release(SDL_Scancode scancode) { return {scancode, false}; }

class SdlKeyCodesTest : public ::testing::Test {
 protected:
  // Each case with a window of its own: no key held down from the one before.
  Codes codes_of(const std::vector<Event>& events) {
    // Replacing the PhysicalKeyboard forgets its held keys, but the Keyboard behind it stays. A
    // case that left Shift, Ctrl or Alt down would carry that state into the next, so the table's
    // cases release what they press.
    keys.emplace(keyboard);
    hook.codes.clear();
    // The repeat flag is not passed on: a repeat arrives as another press, which is how a held key
    // gives its make code again.
    for (const Event& e : events) deliver(e.scancode, e.pressed);
    return hook.codes;
  }
  // Taking an int lets the sweep over all scancodes try values outside SDL's range, such as -1.
  void deliver(int scancode, bool pressed) { keys->deliver(sdl_key(scancode), pressed); }

  // The order of these members matters: the keyboard is built on pace, and the hook and keys are
  // built on the keyboard.
  MemoryPace pace;
  Keyboard keyboard{pace};
  RecordingHook hook{keyboard};
  std::optional<PhysicalKeyboard> keys{keyboard};
};

TEST_F(SdlKeyCodesTest, WindowKeyEventsBecomeSetOneCodes) {
  using namespace scan;
  const auto brk = scan::break_of;
  struct Case {
    const char* name;
    std::vector<Event> events;
    Codes codes;
  };
  // PrtSc has three forms: wrapped in a fake left Shift when alone, without that Shift under Ctrl,
  // and sys_req under Alt. The form is fixed at the press: if Ctrl goes up first, choosing again
  // at the release would send a break for a fake Shift that was never pressed.
  const Case cases[] = {
      {"a", {press(SDL_SCANCODE_A), release(SDL_SCANCODE_A)}, {a, brk(a)}},
      {"F1", {press(SDL_SCANCODE_F1), release(SDL_SCANCODE_F1)}, {f1, brk(f1)}},
      {"F12", {press(SDL_SCANCODE_F12), release(SDL_SCANCODE_F12)}, {f12, brk(f12)}},
      {"grey Up",
       {press(SDL_SCANCODE_UP), release(SDL_SCANCODE_UP)},
       {grey_prefix, up, grey_prefix, brk(up)}},
      {"keypad Up", {press(SDL_SCANCODE_KP_8), release(SDL_SCANCODE_KP_8)}, {keypad_8, brk(keypad_8)}},
      {"keypad Enter",
       {press(SDL_SCANCODE_KP_ENTER), release(SDL_SCANCODE_KP_ENTER)},
       {grey_prefix, enter, grey_prefix, brk(enter)}},
      {"right Ctrl",
       {press(SDL_SCANCODE_RCTRL), release(SDL_SCANCODE_RCTRL)},
       {grey_prefix, ctrl, grey_prefix, brk(ctrl)}},
      {"Shift+a",
       {press(SDL_SCANCODE_LSHIFT), press(SDL_SCANCODE_A), release(SDL_SCANCODE_A),
        release(SDL_SCANCODE_LSHIFT)},
       {left_shift, a, brk(a), brk(left_shift)}},
      {"a held repeats its make code",
       {press(SDL_SCANCODE_A),
        {SDL_SCANCODE_A, true, true},
        {SDL_SCANCODE_A, true, true},
        release(SDL_SCANCODE_A)},
       {a, a, a, brk(a)}},
      {"Pause",
       {press(SDL_SCANCODE_PAUSE), release(SDL_SCANCODE_PAUSE)},
       {pause_prefix, ctrl, num_lock, pause_prefix, brk(ctrl), brk(num_lock)}},
      {"Ctrl+Pause is Break",
       {press(SDL_SCANCODE_LCTRL), press(SDL_SCANCODE_PAUSE), release(SDL_SCANCODE_PAUSE),
        release(SDL_SCANCODE_LCTRL)},
       {ctrl, grey_prefix, scroll_lock, grey_prefix, brk(scroll_lock), brk(ctrl)}},
      {"PrtSc",
       {press(SDL_SCANCODE_PRINTSCREEN), release(SDL_SCANCODE_PRINTSCREEN)},
       {grey_prefix, left_shift, grey_prefix, keypad_multiply, grey_prefix, brk(keypad_multiply), grey_prefix,
        brk(left_shift)}},
      {"Ctrl+PrtSc",
       {press(SDL_SCANCODE_LCTRL), press(SDL_SCANCODE_PRINTSCREEN), release(SDL_SCANCODE_PRINTSCREEN),
        release(SDL_SCANCODE_LCTRL)},
       {ctrl, grey_prefix, keypad_multiply, grey_prefix, brk(keypad_multiply), brk(ctrl)}},
      {"Alt+PrtSc is SysRq",
       {press(SDL_SCANCODE_LALT), press(SDL_SCANCODE_PRINTSCREEN), release(SDL_SCANCODE_PRINTSCREEN),
        release(SDL_SCANCODE_LALT)},
       {alt, sys_req, brk(sys_req), brk(alt)}},
      {"PrtSc released after Ctrl keeps its form",
       {press(SDL_SCANCODE_LCTRL), press(SDL_SCANCODE_PRINTSCREEN), release(SDL_SCANCODE_LCTRL),
        release(SDL_SCANCODE_PRINTSCREEN)},
       {ctrl, grey_prefix, keypad_multiply, brk(ctrl), grey_prefix, brk(keypad_multiply)}},
      {"a release without its press", {release(SDL_SCANCODE_B)}, {}},
      {"a key the PC lacks", {press(SDL_SCANCODE_F13), release(SDL_SCANCODE_F13)}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(codes_of(c.events), c.codes) << c.name;
}

TEST_F(SdlKeyCodesTest, FocusLossReleasesEveryHeldKeyOnce) {
  // The three keys are left down on purpose, to give release_held_keys something to release.
  EXPECT_EQ(codes_of({press(SDL_SCANCODE_LSHIFT), press(SDL_SCANCODE_UP), press(SDL_SCANCODE_A)}),
            (Codes{scan::left_shift, scan::grey_prefix, scan::up, scan::a}));
  hook.codes.clear();
  keys->release_held_keys();
  EXPECT_EQ(hook.codes, (Codes{scan::break_of(scan::left_shift), scan::grey_prefix, scan::break_of(scan::up),
                               scan::break_of(scan::a)}))
      << "in the order they were pressed";
  // A Shift left down here would go on affecting keys typed after the window regains focus.
  EXPECT_EQ(keyboard.shift_flags(), 0);
  hook.codes.clear();
  deliver(SDL_SCANCODE_A, false);
  deliver(SDL_SCANCODE_LSHIFT, false);
  EXPECT_EQ(hook.codes, Codes{}) << "the releases that come after focus returns end nothing";
}

// Each key is pressed and released alone. Its release must mirror its make codes, and the make
// codes must belong to no other key.
TEST_F(SdlKeyCodesTest, EveryScancodeGivesABalancedStrokeAndNoTwoKeysShareACode) {
  // The key is the whole make sequence, prefix included, so Enter and keypad Enter count as
  // different although both contain the same enter code.
  std::map<Codes, int> owner;
  // The bounds go one step past the valid scancodes at both ends, so values that are no key are
  // tried too.
  for (int scancode = -1; scancode <= SDL_NUM_SCANCODES; ++scancode) {
    // Pause does not fit the check below: its sequence starts with pause_prefix, which the
    // mirroring would treat as a key and turn into a break code.
    if (scancode == SDL_SCANCODE_PAUSE) continue;
    keys->release_held_keys();
    hook.codes.clear();
    deliver(scancode, true);
    const Codes make = hook.codes;
    hook.codes.clear();
    deliver(scancode, false);
    const Codes release = hook.codes;
    // A scancode without a PC key must stay silent on release as well, or a break would arrive
    // without its make.
    if (make.empty()) {
      EXPECT_TRUE(release.empty()) << scancode;
      continue;
    }
    ASSERT_EQ(make.size(), release.size()) << scancode;
    Codes expected_release;
    for (auto it = make.begin(); it != make.end(); ++it) {
      // Prefix bytes stay; a key inside a fake Shift is released first.
      expected_release.push_back(*it == scan::grey_prefix ? scan::grey_prefix : scan::break_of(*it));
    }
    // Four make codes mean a fake Shift around a key, as for PrtSc. Mirrored byte by byte, the
    // Shift's release would come first; swapping the two pairs puts the key's release ahead of it.
    if (make.size() == 4)
      std::swap_ranges(expected_release.begin(), expected_release.begin() + 2, expected_release.begin() + 2);
    EXPECT_EQ(release, expected_release) << scancode;
    // SDL_SCANCODE_NONUSHASH still has its stroke checked for balance, but it may share its codes
    // with another key and is not counted as an owner.
    if (scancode != SDL_SCANCODE_NONUSHASH) {
      // When the codes are already taken, emplace keeps the earlier entry, so the message can name
      // both scancodes.
      const auto [it, fresh] = owner.emplace(make, scancode);
      EXPECT_TRUE(fresh) << scancode << " and " << it->second << " send the same codes";
    }
  }
  // The 104 keys of the PC keyboard less Pause, the ISO keyboard's extra key and SysRq.
  EXPECT_EQ(owner.size(), 105u);
}

}  // namespace
}  // namespace brelvank::platform
