/*
 * Feeds SDL key events to a Keyboard and compares the scan codes that come out with those a PC
 * keyboard sends. An event goes through deliver_sdl_key to the keyboard, whose installed hook
 * notes each code and hands it to the standard handler. Held keys and the hook's record carry over
 * from one step to the next, so a check first releases what is held and then clears the record.
 * One test pins chosen keys, one the loss of focus, and one sweeps the whole scancode range.
 */
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/linux/sdl_key_codes.h"
#include "platform/memory/memory_time_and_pace.h"

namespace brelvank::platform {
namespace {

using Codes = std::vector<std::uint8_t>;

// Notes every code and passes it on, so that the shift state follows.
class RecordingHook final : public ScanCodeHook {
 public:
  explicit RecordingHook(Keyboard& keyboard) : keyboard_(keyboard) { keyboard_.install_hook(this); }
  // Takes the hook out again, so that the keyboard keeps no pointer to a hook that is gone.
  ~RecordingHook() override { keyboard_.install_hook(nullptr); }
  void keyboard_hook(std::uint8_t code) override {
    codes.push_back(code);
    keyboard_.standard_handler(code);
  }
  Codes codes;

 private:
  Keyboard& keyboard_;
};

struct Event {
  SDL_Scancode scancode;
  bool pressed;
  bool repeat = false;
};

Event press(SDL_Scancode scancode) { return {scancode, true}; }
Event release(SDL_Scancode scancode) { return {scancode, false}; }

class SdlKeyCodesTest : public testing::Test {
 protected:
  // Runs while the fixture's members still exist, so the releases go through a live keyboard and
  // hook.
  void TearDown() override { release_held_keys(keyboard); }

  Codes codes_of(const std::vector<Event>& events) {
    // Release first, clear second: the break codes of keys left over from an earlier case would
    // otherwise count as this case's.
    release_held_keys(keyboard);
    hook.codes.clear();
    for (const Event& e : events) deliver_sdl_key(keyboard, e.scancode, e.pressed, e.repeat);
    return hook.codes;
  }

  // The order matters: the keyboard is built on the pace and the hook on the keyboard, and
  // destruction runs backwards, so the hook can still reach the keyboard to remove itself.
  MemoryPace pace;
  Keyboard keyboard{pace};
  RecordingHook hook{keyboard};
};

TEST_F(SdlKeyCodesTest, WindowKeyEventsBecomeSetOneCodes) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    Codes codes;
  };
  // A break code is the make code with bit 7 set, 0x1E and 0x9E for a, and an E0 prefix is sent
  // again before it. Pause and PrtSc change form with the modifiers held, so they appear both
  // alone and with them.
  const Case cases[] = {
      {"a", {press(SDL_SCANCODE_A), release(SDL_SCANCODE_A)}, {0x1E, 0x9E}},
      {"F1", {press(SDL_SCANCODE_F1), release(SDL_SCANCODE_F1)}, {0x3B, 0xBB}},
      {"F12", {press(SDL_SCANCODE_F12), release(SDL_SCANCODE_F12)}, {0x58, 0xD8}},
      {"grey Up", {press(SDL_SCANCODE_UP), release(SDL_SCANCODE_UP)}, {0xE0, 0x48, 0xE0, 0xC8}},
      {"keypad Up", {press(SDL_SCANCODE_KP_8), release(SDL_SCANCODE_KP_8)}, {0x48, 0xC8}},
      {"keypad Enter",
       {press(SDL_SCANCODE_KP_ENTER), release(SDL_SCANCODE_KP_ENTER)},
       {0xE0, 0x1C, 0xE0, 0x9C}},
      {"right Ctrl", {press(SDL_SCANCODE_RCTRL), release(SDL_SCANCODE_RCTRL)}, {0xE0, 0x1D, 0xE0, 0x9D}},
      {"Shift+a",
       {press(SDL_SCANCODE_LSHIFT), press(SDL_SCANCODE_A), release(SDL_SCANCODE_A),
        release(SDL_SCANCODE_LSHIFT)},
       {0x2A, 0x1E, 0x9E, 0xAA}},
      {"a held repeats its make code",
       {press(SDL_SCANCODE_A),
        {SDL_SCANCODE_A, true, true},
        {SDL_SCANCODE_A, true, true},
        release(SDL_SCANCODE_A)},
       {0x1E, 0x1E, 0x1E, 0x9E}},
      {"Pause",
       {press(SDL_SCANCODE_PAUSE), release(SDL_SCANCODE_PAUSE)},
       {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"Ctrl+Pause is Break",
       {press(SDL_SCANCODE_LCTRL), press(SDL_SCANCODE_PAUSE), release(SDL_SCANCODE_PAUSE),
        release(SDL_SCANCODE_LCTRL)},
       {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}},
      {"PrtSc",
       {press(SDL_SCANCODE_PRINTSCREEN), release(SDL_SCANCODE_PRINTSCREEN)},
       {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA}},
      {"Ctrl+PrtSc",
       {press(SDL_SCANCODE_LCTRL), press(SDL_SCANCODE_PRINTSCREEN), release(SDL_SCANCODE_PRINTSCREEN),
        release(SDL_SCANCODE_LCTRL)},
       {0x1D, 0xE0, 0x37, 0xE0, 0xB7, 0x9D}},
      {"Alt+PrtSc is SysRq",
       {press(SDL_SCANCODE_LALT), press(SDL_SCANCODE_PRINTSCREEN), release(SDL_SCANCODE_PRINTSCREEN),
        release(SDL_SCANCODE_LALT)},
       {0x38, 0x54, 0xD4, 0xB8}},
      {"PrtSc released after Ctrl keeps its form",
       {press(SDL_SCANCODE_LCTRL), press(SDL_SCANCODE_PRINTSCREEN), release(SDL_SCANCODE_LCTRL),
        release(SDL_SCANCODE_PRINTSCREEN)},
       {0x1D, 0xE0, 0x37, 0x9D, 0xE0, 0xB7}},
      {"a release without its press", {release(SDL_SCANCODE_B)}, {}},
      {"a key the PC lacks", {press(SDL_SCANCODE_F13), release(SDL_SCANCODE_F13)}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(codes_of(c.events), c.codes) << c.name;
}

TEST_F(SdlKeyCodesTest, FocusLossReleasesEveryHeldKeyOnce) {
  EXPECT_EQ(codes_of({press(SDL_SCANCODE_LSHIFT), press(SDL_SCANCODE_UP), press(SDL_SCANCODE_A)}),
            (Codes{0x2A, 0xE0, 0x48, 0x1E}));
  hook.codes.clear();
  release_held_keys(keyboard);
  // The last key pressed is released first: a, grey Up, then Shift.
  EXPECT_EQ(hook.codes, (Codes{0x9E, 0xE0, 0xC8, 0xAA}));
  EXPECT_EQ(keyboard.shift_flags(), 0);
  hook.codes.clear();
  // The window system may still report these releases later; the keys already count as up, so a
  // second break code must not follow.
  deliver_sdl_key(keyboard, SDL_SCANCODE_A, false, false);
  deliver_sdl_key(keyboard, SDL_SCANCODE_LSHIFT, false, false);
  EXPECT_EQ(hook.codes, Codes{}) << "the releases that come after focus returns end nothing";
}

TEST_F(SdlKeyCodesTest, EveryScancodeGivesABalancedStrokeAndNoTwoKeysShareACode) {
  std::map<Codes, int> owner;
  // Starts one below the first scancode and ends one past the last, so numbers outside the range
  // are tried too.
  for (int scancode = -1; scancode <= SDL_NUM_SCANCODES; ++scancode) {
    // Pause is checked in the table above and stays out of the count below.
    if (scancode == SDL_SCANCODE_PAUSE) continue;
    release_held_keys(keyboard);
    hook.codes.clear();
    deliver_sdl_key(keyboard, scancode, true, false);
    const Codes make = hook.codes;
    hook.codes.clear();
    deliver_sdl_key(keyboard, scancode, false, false);
    const Codes release = hook.codes;
    // A key that sends nothing when pressed must send nothing when released either.
    if (make.empty()) {
      EXPECT_TRUE(release.empty()) << scancode;
      continue;
    }
    ASSERT_EQ(make.size(), release.size()) << scancode;
    Codes expected_release;
    for (auto it = make.begin(); it != make.end(); ++it) {
      // Prefix bytes stay; a key inside a fake Shift is released first.
      expected_release.push_back(*it == 0xE0 ? 0xE0 : static_cast<std::uint8_t>(*it | 0x80));
    }
    // Four codes mean a key inside a fake Shift, as PrtSc: E0 2A E0 37 becomes E0 AA E0 B7 above,
    // and swapping the halves gives E0 B7 E0 AA, the key before the Shift.
    if (make.size() == 4)
      std::swap_ranges(expected_release.begin(), expected_release.begin() + 2, expected_release.begin() + 2);
    EXPECT_EQ(release, expected_release) << scancode;
    // This scancode may share its codes with another key, so it is neither tested for uniqueness
    // nor counted; its release is still checked.
    if (scancode != SDL_SCANCODE_NONUSHASH) {
      // A second key with the same codes does not replace the first, so the message can name both.
      const auto [it, fresh] = owner.emplace(make, scancode);
      EXPECT_TRUE(fresh) << scancode << " and " << it->second << " send the same codes";
    }
  }
  // The 104 keys of the PC keyboard less Pause, the ISO keyboard's extra key and SysRq.
  EXPECT_EQ(owner.size(), 105u);
}

}  // namespace
}  // namespace brelvank::platform
