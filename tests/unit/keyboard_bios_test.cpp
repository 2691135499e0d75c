// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc_keyboard_bios.h"
#include "tests/pc_strokes.h"

namespace brelvank::platform {
namespace {

using namespace brelvank::testing;
using Words = std::vector<std::uint16_t>;

// Feeds all codes before reading anything, so a sequence of more than fifteen keys would lose its
// tail. Locks and held modifiers stay in the BIOS object between calls, and empty codes just drain
// the buffer.
Words words_after(PcKeyboardBios& bios, const Codes& codes) {
  for (std::uint8_t code : codes) bios.handle_scan_code(code);
  Words words;
  while (bios.key_waiting()) words.push_back(bios.take_key_word());
  return words;
}

// The break codes of a key's make codes: prefixes stay, bit 7 is set.
Codes released(Codes make) {
  // The argument is a copy, so the caller's make codes stay as they are. A grey key keeps its
  // prefix in front of the changed code: with the prefix before 48h, the release is the same
  // prefix before C8h.
  for (std::uint8_t& code : make) {
    if (code != scan::grey_prefix) code = scan::break_of(code);
  }
  return make;
}

// Make and break of one key, held inside the given modifier keys.
Codes typed(const Codes& key, std::initializer_list<Codes> modifiers = {}) {
  // Modifiers go down in the order listed and come up in reverse, as nested keys would. Ctrl and
  // Alt around F1 give Ctrl down, Alt down, F1 down, F1 up, Alt up, Ctrl up. Without modifiers,
  // just the key's own make and break remain.
  Codes codes;
  for (const Codes& modifier : modifiers) codes = codes + modifier;
  codes = codes + key + released(key);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) codes = codes + released(*it);
  return codes;
}

// Each constant holds make codes alone, because typed() derives the matching releases. The right
// Ctrl and Alt are the left ones' codes behind the grey prefix, and both bytes must stay together
// in one sequence.
const Codes shift_down = Codes{scan::left_shift};
const Codes right_shift_down = Codes{scan::right_shift};
const Codes ctrl_down = Codes{scan::ctrl};
const Codes alt_down = Codes{scan::alt};
const Codes right_ctrl_down = Codes{scan::grey_prefix, scan::ctrl};
const Codes right_alt_down = Codes{scan::grey_prefix, scan::alt};

// Runs whole sequences through a new BIOS and compares all words left in the buffer, so an extra
// word fails a case just as a missing one does.
TEST(PcKeyboardBios, KeyStrokesGiveTheKeyWordsOfTheEnhancedKeyboard) {
  struct Case {
    const char* name;
    Codes codes;
    // The high byte is the scan code and the low byte the character: q is 0x1071, 10h with 71h for
    // "q". A low byte of 0 means a key without a character, and E0h there marks a grey cursor key.
    Words words;
  };
  // With a modifier held, the function keys move to blocks of ten scan codes: Shift+F1 is 54h and
  // Shift+F10 nine further at 5Dh, Ctrl runs from 5Eh to 67h and Alt from 68h to 71h. Digits typed
  // on the keypad under Alt build one byte, which appears when Alt is released. 321 keeps 321 -
  // 256 = 65 and gives 0x0041, while 256 comes to 0 and types nothing. A letter in between drops
  // the entry, so 6 and then A leave just the word of Alt+A.
  const Case cases[] = {
      {"q w e", stroke(scan::q) + stroke(scan::w) + stroke(scan::e), {0x1071, 0x1177, 0x1265}},
      {"Shift with digits and signs", typed(Codes{scan::digit_1}, {shift_down}), {0x0221}},
      {"Shift+=", typed(Codes{scan::equals}, {shift_down}), {0x0D2B}},
      {"Shift+/", typed(Codes{scan::slash}, {shift_down}), {0x353F}},
      {"right Shift+'", typed(Codes{scan::apostrophe}, {right_shift_down}), {0x2822}},
      {"Ctrl+letter", typed(Codes{scan::z}, {ctrl_down}), {0x2C1A}},
      {"right Ctrl+letter", typed(Codes{scan::s}, {right_ctrl_down}), {0x1F13}},
      {"Ctrl+Enter", typed(Codes{scan::enter}, {ctrl_down}), {0x1C0A}},
      {"Ctrl+Backspace", typed(Codes{scan::backspace}, {ctrl_down}), {0x0E7F}},
      {"Ctrl+1 gives nothing", typed(Codes{scan::digit_1}, {ctrl_down}), {}},
      {"Alt+digit", typed(Codes{scan::digit_0}, {alt_down}), {0x8100}},
      {"right Alt+letter", typed(Codes{scan::p}, {right_alt_down}), {0x1900}},
      {"Alt wins over Ctrl", typed(Codes{scan::f1}, {ctrl_down, alt_down}), {0x6800}},
      {"Ctrl wins over Shift", typed(Codes{scan::f1}, {shift_down, ctrl_down}), {0x5E00}},
      {"Shift+F1", typed(Codes{scan::f1}, {shift_down}), {0x5400}},
      {"Shift+F10", typed(Codes{scan::f10}, {shift_down}), {0x5D00}},
      {"Ctrl+F10", typed(Codes{scan::f10}, {ctrl_down}), {0x6700}},
      {"Alt+F10", typed(Codes{scan::f10}, {alt_down}), {0x7100}},
      {"F11 F12", stroke(scan::f11) + stroke(scan::f12), {0x8500, 0x8600}},
      {"Shift+F11", typed(Codes{scan::f11}, {shift_down}), {0x8700}},
      {"Alt+F12", typed(Codes{scan::f12}, {alt_down}), {0x8C00}},
      {"Alt+Esc", typed(Codes{scan::escape}, {alt_down}), {0x0100}},
      {"Ctrl+Tab and Alt+Tab",
       typed(Codes{scan::tab}, {ctrl_down}) + typed(Codes{scan::tab}, {alt_down}),
       {0x9400, 0xA500}},
      {"keypad cursor keys",
       stroke(scan::keypad_7) + stroke(scan::keypad_5) + stroke(scan::keypad_3),
       {0x4700, 0x4C00, 0x5100}},
      {"Shift+keypad gives digits", typed(Codes{scan::keypad_7}, {shift_down}), {0x4737}},
      {"NumLock gives digits",
       stroke(scan::num_lock) + stroke(scan::keypad_7) + stroke(scan::keypad_period),
       {0x4737, 0x532E}},
      {"NumLock and Shift give cursor keys",
       stroke(scan::num_lock) + typed(Codes{scan::keypad_8}, {shift_down}),
       {0x4800}},
      {"Ctrl+keypad",
       typed(Codes{scan::keypad_5}, {ctrl_down}) + typed(Codes{scan::keypad_multiply}, {ctrl_down}),
       {0x8F00, 0x9600}},
      {"keypad - + *",
       stroke(scan::keypad_minus) + stroke(scan::keypad_plus) + stroke(scan::keypad_multiply),
       {0x4A2D, 0x4E2B, 0x372A}},
      {"grey cursor block",
       typed(Codes{scan::grey_prefix, scan::home}) + typed(Codes{scan::grey_prefix, scan::down}) +
           typed(Codes{scan::grey_prefix, scan::del}),
       {0x47E0, 0x50E0, 0x53E0}},
      {"grey keys ignore NumLock",
       stroke(scan::num_lock) + typed(Codes{scan::grey_prefix, scan::up}),
       {0x48E0}},
      {"Ctrl+grey Up", typed(Codes{scan::grey_prefix, scan::up}, {ctrl_down}), {0x8DE0}},
      {"Alt+grey Up", typed(Codes{scan::grey_prefix, scan::up}, {alt_down}), {0x9800}},
      {"grey Enter and /",
       typed(Codes{scan::grey_prefix, scan::enter}) + typed(Codes{scan::grey_prefix, scan::slash}),
       {0xE00D, 0xE02F}},
      {"Alt+grey Enter", typed(Codes{scan::grey_prefix, scan::enter}, {alt_down}), {0xA600}},
      {"fake shifts around a grey key",
       Codes{scan::grey_prefix, scan::left_shift, scan::grey_prefix, scan::up, scan::grey_prefix,
             scan::break_of(scan::up), scan::grey_prefix, scan::break_of(scan::left_shift), scan::a,
             scan::break_of(scan::a)},
       {0x48E0, 0x1E61}},
      {"Ctrl+PrtSc", typed(Codes{scan::grey_prefix, scan::keypad_multiply}, {ctrl_down}), {0x7200}},
      {"PrtSc alone prints nothing",
       Codes{scan::grey_prefix, scan::left_shift, scan::grey_prefix, scan::keypad_multiply, scan::grey_prefix,
             scan::break_of(scan::keypad_multiply), scan::grey_prefix, scan::break_of(scan::left_shift)},
       {}},
      {"Alt+keypad 65", with_alt(stroke(scan::keypad_6) + stroke(scan::keypad_5)), {0x0041}},
      {"Alt+keypad wraps at 256",
       with_alt(stroke(scan::keypad_2) + stroke(scan::keypad_5) + stroke(scan::keypad_6)),
       {}},
      {"Alt+keypad 321 is 65",
       with_alt(stroke(scan::keypad_3) + stroke(scan::keypad_2) + stroke(scan::keypad_1)),
       {0x0041}},
      {"Alt+keypad with NumLock",
       stroke(scan::num_lock) + with_alt(stroke(scan::keypad_1) + stroke(scan::keypad_2)),
       {0x000C}},
      {"Alt+keypad entry ended by a letter", with_alt(stroke(scan::keypad_6) + stroke(scan::a)), {0x1E00}},
      {"grey digits keys do not enter", with_alt(grey_stroke(scan::right)), {0x9D00}},
      {"Alt+Del types nothing", typed(Codes{scan::keypad_period}, {ctrl_down, alt_down}), {}},
      {"Ctrl+Break empties the buffer",
       stroke(scan::a) + typed(Codes{scan::scroll_lock}, {ctrl_down}),
       {0x0000}},
      {"Ctrl+Pause is Break", with_ctrl(grey_stroke(scan::scroll_lock)), {0x0000}},
      {"Pause passes by",
       Codes{scan::pause_prefix, scan::ctrl, scan::num_lock, scan::pause_prefix, scan::break_of(scan::ctrl),
             scan::break_of(scan::num_lock), scan::a, scan::break_of(scan::a)},
       {0x1E61}},
      {"typematic repeats",
       Codes{scan::a, scan::a, scan::a, scan::break_of(scan::a)},
       {0x1E61, 0x1E61, 0x1E61}},
      {"keyboard overrun and error codes", {0x00, 0xFF, 0xFA}, {}},
  };
  for (const Case& c : cases) {
    // A new object for each case keeps a lock left on by one case, such as NumLock, from changing
    // the words of the next.
    PcKeyboardBios bios;
    EXPECT_EQ(words_after(bios, c.codes), c.words) << c.name;
    // Masks out the four modifiers because several cases end with NumLock still on, which is
    // correct there and must not fail the check.
    EXPECT_EQ(bios.shift_flags() & (shift::left_shift | shift::right_shift | shift::ctrl | shift::alt), 0)
        << c.name << ": every modifier released";
  }
}

// Compares the complete flag byte, so a bit that was set by mistake fails a case as well as a
// missing one.
TEST(PcKeyboardBios, ShiftFlagsFollowModifiersAndToggleLocksOncePerPress) {
  struct Case {
    const char* name;
    Codes codes;
    std::uint8_t flags;
  };
  // The two Ctrl keys share one flag but are followed separately: after the left one is released,
  // the flag stays until the right one is up too. A lock or Insert toggles on its first make code
  // and ignores repeats until its break code, so three makes of CapsLock leave it on. A release of
  // left Shift behind the grey prefix does not count, since grey keys send it around their own
  // codes while the real Shift is still down.
  const Case cases[] = {
      {"left Shift", Codes{scan::left_shift}, shift::left_shift},
      {"right Shift", Codes{scan::right_shift}, shift::right_shift},
      {"both Shifts, left released",
       Codes{scan::left_shift, scan::right_shift, scan::break_of(scan::left_shift)}, shift::right_shift},
      {"Ctrl", Codes{scan::ctrl}, shift::ctrl},
      {"both Ctrls, left released",
       Codes{scan::ctrl, scan::grey_prefix, scan::ctrl, scan::break_of(scan::ctrl)}, shift::ctrl},
      {"both Ctrls released",
       Codes{scan::ctrl, scan::grey_prefix, scan::ctrl, scan::break_of(scan::ctrl), scan::grey_prefix,
             scan::break_of(scan::ctrl)},
       0},
      {"right Alt", Codes{scan::grey_prefix, scan::alt}, shift::alt},
      {"a grey key's fake Shift release keeps Shift",
       Codes{scan::left_shift, scan::grey_prefix, scan::break_of(scan::left_shift), scan::grey_prefix,
             scan::up},
       shift::left_shift},
      {"CapsLock", stroke(scan::caps_lock), shift::caps_lock},
      {"CapsLock held and repeating",
       Codes{scan::caps_lock, scan::caps_lock, scan::caps_lock, scan::break_of(scan::caps_lock)},
       shift::caps_lock},
      {"CapsLock twice", stroke(scan::caps_lock) + stroke(scan::caps_lock), 0},
      {"NumLock", stroke(scan::num_lock), shift::num_lock},
      {"ScrollLock", stroke(scan::scroll_lock), shift::scroll_lock},
      {"Ctrl+ScrollLock is Break, not a toggle", with_ctrl(stroke(scan::scroll_lock)), 0},
      {"Ctrl+NumLock is a pause, not a toggle", with_ctrl(stroke(scan::num_lock)), 0},
      {"Pause leaves Ctrl and NumLock",
       Codes{scan::pause_prefix, scan::ctrl, scan::num_lock, scan::pause_prefix, scan::break_of(scan::ctrl),
             scan::break_of(scan::num_lock)},
       0},
      {"Insert toggles once per press", Codes{scan::insert, scan::insert, scan::break_of(scan::insert)},
       shift::insert},
      {"grey Insert", grey_stroke(scan::insert) + grey_stroke(scan::insert), 0},
      {"keypad 0 with NumLock is no Insert", stroke(scan::num_lock) + stroke(scan::keypad_0),
       shift::num_lock},
  };
  for (const Case& c : cases) {
    PcKeyboardBios bios;
    // The words pile up unread in the buffer, which does not matter here, as no flag depends on
    // reading them.
    for (std::uint8_t code : c.codes) bios.handle_scan_code(code);
    EXPECT_EQ(bios.shift_flags(), c.flags) << c.name;
  }
}

TEST(PcKeyboardBios, CapsLockShiftsLettersOnly) {
  PcKeyboardBios bios;
  // One BIOS takes the whole sequence because the lock has to last from the first stroke to the
  // last.
  const Words words = words_after(bios, stroke(scan::caps_lock) + stroke(scan::a) + stroke(scan::digit_1) +
                                            typed(Codes{scan::a}, {shift_down}));
  // The lock turns a into 41h but leaves 1 as 31h, where Shift would give 21h. Shift with CapsLock
  // on cancels it and gives 61h again.
  EXPECT_EQ(words, (Words{0x1E41, 0x0231, 0x1E61}));
}

TEST(PcKeyboardBios, FullBufferDropsFurtherKeys) {
  PcKeyboardBios bios;
  // Twenty keys are more than the fifteen that fit, so five must be lost whichever end is dropped.
  for (int i = 0; i < 20; ++i) {
    // The ten letters of the row have consecutive scan codes from 10h. The key at i = 14 is 10h +
    // 4 = 14h, the letter t.
    const auto letter = static_cast<std::uint8_t>(scan::q + i % 10);  // q to p
    bios.handle_scan_code(letter);
    bios.handle_scan_code(scan::break_of(letter));
  }
  const Words words = words_after(bios, {});
  // Stops the test on a wrong count, because front() and back() below must not be called on an
  // empty vector.
  ASSERT_EQ(words.size(), PcKeyboardBios::buffer_capacity);
  // The first key is still there, so a full buffer refuses the newest key and does not overwrite
  // the oldest. Had the oldest been dropped, the front would be the sixth key, 15h.
  EXPECT_EQ(words.front(), 0x1071);
  EXPECT_EQ(words.back(), 0x1474) << "the fifteenth key, the last one kept";
  // The make code alone yields the word, so no release is needed here.
  bios.handle_scan_code(scan::a);
  EXPECT_EQ(words_after(bios, {}), Words{0x1E61}) << "room again once read";
}

}  // namespace
}  // namespace brelvank::platform
