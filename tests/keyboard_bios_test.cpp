/*
 * Drives PcKeyboardBios with raw scan codes and checks the two things it gives back: the key words
 * waiting in its buffer and its shift flags. The helpers build code sequences, pressing modifiers
 * around a key and releasing them in reverse, and words_after feeds a sequence and then empties
 * the buffer. The tables use a new BIOS for each case, because locks, held modifiers and waiting
 * words would otherwise reach into the next. The last tests follow CapsLock and a buffer that
 * overflows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc_keyboard_bios.h"

namespace brelvank::platform {
namespace {

using Codes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

// Takes the first list by value, so it extends a copy and the shared modifier constants stay as
// they are.
Codes operator+(Codes first, const Codes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Reads only after the last code is in, so words beyond the buffer's capacity are lost. With no
// codes it just drains what is waiting.
Words words_after(PcKeyboardBios& bios, const Codes& codes) {
  for (std::uint8_t code : codes) bios.handle_scan_code(code);
  Words words;
  while (bios.key_waiting()) words.push_back(bios.take_key_word());
  return words;
}

// The break codes of a key's make codes: prefixes stay, bit 7 is set.
Codes released(Codes make) {
  for (std::uint8_t& code : make) {
    // Setting bit 7 turns {0xE0, 0x1D} into {0xE0, 0x9D}. Only E0 is known as a prefix here, so
    // the Pause sequences are written out in full in the tables.
    if (code != 0xE0) code |= 0x80;
  }
  return make;
}

// Make and break of one key, held inside the given modifier keys.
Codes stroke(const Codes& key, std::initializer_list<Codes> modifiers = {}) {
  Codes codes;
  for (const Codes& modifier : modifiers) codes = codes + modifier;
  codes = codes + key + released(key);
  // The last modifier pressed is the first released: F1 inside Ctrl and Alt gives 1D 38 3B BB B8
  // 9D.
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) codes = codes + released(*it);
  return codes;
}

const Codes shift_down{0x2A};
const Codes right_shift_down{0x36};
const Codes ctrl_down{0x1D};
const Codes alt_down{0x38};
// The right-hand keys send the left keys' codes after an E0 prefix.
const Codes right_ctrl_down{0xE0, 0x1D};
const Codes right_alt_down{0xE0, 0x38};

TEST(PcKeyboardBios, KeyStrokesGiveTheKeyWordsOfTheEnhancedKeyboard) {
  struct Case {
    const char* name;
    Codes codes;
    Words words;
  };
  // A word holds the character in its low byte and a key code in its high byte: q is 0x10 with
  // 0x71, so 0x1071. Digits typed on the keypad under Alt build a decimal number modulo 256, which
  // arrives when Alt is released: 6 and 5 give 0x0041, and 321 gives 321 - 256 = 65, the same
  // word. 256 comes to 0 and types nothing. A letter in between drops the number, so only the
  // letter's own word 0x1E00 arrives.
  const Case cases[] = {
      {"q w e", {0x10, 0x90, 0x11, 0x91, 0x12, 0x92}, {0x1071, 0x1177, 0x1265}},
      {"Shift with digits and signs", stroke({0x02}, {shift_down}), {0x0221}},
      {"Shift+=", stroke({0x0D}, {shift_down}), {0x0D2B}},
      {"Shift+/", stroke({0x35}, {shift_down}), {0x353F}},
      {"right Shift+'", stroke({0x28}, {right_shift_down}), {0x2822}},
      {"Ctrl+letter", stroke({0x2C}, {ctrl_down}), {0x2C1A}},
      {"right Ctrl+letter", stroke({0x1F}, {right_ctrl_down}), {0x1F13}},
      {"Ctrl+Enter", stroke({0x1C}, {ctrl_down}), {0x1C0A}},
      {"Ctrl+Backspace", stroke({0x0E}, {ctrl_down}), {0x0E7F}},
      {"Ctrl+1 gives nothing", stroke({0x02}, {ctrl_down}), {}},
      {"Alt+digit", stroke({0x0B}, {alt_down}), {0x8100}},
      {"right Alt+letter", stroke({0x19}, {right_alt_down}), {0x1900}},
      {"Alt wins over Ctrl", stroke({0x3B}, {ctrl_down, alt_down}), {0x6800}},
      {"Ctrl wins over Shift", stroke({0x3B}, {shift_down, ctrl_down}), {0x5E00}},
      {"Shift+F1", stroke({0x3B}, {shift_down}), {0x5400}},
      {"Shift+F10", stroke({0x44}, {shift_down}), {0x5D00}},
      {"Ctrl+F10", stroke({0x44}, {ctrl_down}), {0x6700}},
      {"Alt+F10", stroke({0x44}, {alt_down}), {0x7100}},
      {"F11 F12", {0x57, 0xD7, 0x58, 0xD8}, {0x8500, 0x8600}},
      {"Shift+F11", stroke({0x57}, {shift_down}), {0x8700}},
      {"Alt+F12", stroke({0x58}, {alt_down}), {0x8C00}},
      {"Alt+Esc", stroke({0x01}, {alt_down}), {0x0100}},
      {"Ctrl+Tab and Alt+Tab", stroke({0x0F}, {ctrl_down}) + stroke({0x0F}, {alt_down}), {0x9400, 0xA500}},
      {"keypad cursor keys", {0x47, 0xC7, 0x4C, 0xCC, 0x51, 0xD1}, {0x4700, 0x4C00, 0x5100}},
      {"Shift+keypad gives digits", stroke({0x47}, {shift_down}), {0x4737}},
      {"NumLock gives digits", {0x45, 0xC5, 0x47, 0xC7, 0x53, 0xD3}, {0x4737, 0x532E}},
      {"NumLock and Shift give cursor keys", Codes{0x45, 0xC5} + stroke({0x48}, {shift_down}), {0x4800}},
      {"Ctrl+keypad", stroke({0x4C}, {ctrl_down}) + stroke({0x37}, {ctrl_down}), {0x8F00, 0x9600}},
      {"keypad - + *", {0x4A, 0xCA, 0x4E, 0xCE, 0x37, 0xB7}, {0x4A2D, 0x4E2B, 0x372A}},
      {"grey cursor block",
       stroke({0xE0, 0x47}) + stroke({0xE0, 0x50}) + stroke({0xE0, 0x53}),
       {0x47E0, 0x50E0, 0x53E0}},
      {"grey keys ignore NumLock", Codes{0x45, 0xC5} + stroke({0xE0, 0x48}), {0x48E0}},
      {"Ctrl+grey Up", stroke({0xE0, 0x48}, {ctrl_down}), {0x8DE0}},
      {"Alt+grey Up", stroke({0xE0, 0x48}, {alt_down}), {0x9800}},
      {"grey Enter and /", stroke({0xE0, 0x1C}) + stroke({0xE0, 0x35}), {0xE00D, 0xE02F}},
      {"Alt+grey Enter", stroke({0xE0, 0x1C}, {alt_down}), {0xA600}},
      {"fake shifts around a grey key",
       {0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA, 0x1E, 0x9E},
       {0x48E0, 0x1E61}},
      {"Ctrl+PrtSc", stroke({0xE0, 0x37}, {ctrl_down}), {0x7200}},
      {"PrtSc alone prints nothing", {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA}, {}},
      {"Alt+keypad 65", {0x38, 0x4D, 0xCD, 0x4C, 0xCC, 0xB8}, {0x0041}},
      {"Alt+keypad wraps at 256", {0x38, 0x50, 0xD0, 0x4C, 0xCC, 0x4D, 0xCD, 0xB8}, {}},
      {"Alt+keypad 321 is 65", {0x38, 0x51, 0xD1, 0x50, 0xD0, 0x4F, 0xCF, 0xB8}, {0x0041}},
      {"Alt+keypad with NumLock", {0x45, 0xC5, 0x38, 0x4F, 0xCF, 0x50, 0xD0, 0xB8}, {0x000C}},
      {"Alt+keypad entry ended by a letter", {0x38, 0x4D, 0xCD, 0x1E, 0x9E, 0xB8}, {0x1E00}},
      {"grey digits keys do not enter", {0x38, 0xE0, 0x4D, 0xE0, 0xCD, 0xB8}, {0x9D00}},
      {"Alt+Del types nothing", stroke({0x53}, {ctrl_down, alt_down}), {}},
      {"Ctrl+Break empties the buffer", Codes{0x1E, 0x9E} + stroke({0x46}, {ctrl_down}), {0x0000}},
      {"Ctrl+Pause is Break", {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}, {0x0000}},
      {"Pause passes by", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x1E, 0x9E}, {0x1E61}},
      {"typematic repeats", {0x1E, 0x1E, 0x1E, 0x9E}, {0x1E61, 0x1E61, 0x1E61}},
      {"keyboard overrun and error codes", {0x00, 0xFF, 0xFA}, {}},
  };
  for (const Case& c : cases) {
    PcKeyboardBios bios;
    EXPECT_EQ(words_after(bios, c.codes), c.words) << c.name;
    // Only the modifiers are masked in, since a case that presses NumLock rightly leaves that flag
    // set.
    EXPECT_EQ(bios.shift_flags() & (shift::left_shift | shift::right_shift | shift::ctrl | shift::alt), 0)
        << c.name << ": every modifier released";
  }
}

TEST(PcKeyboardBios, ShiftFlagsFollowModifiersAndToggleLocksOncePerPress) {
  struct Case {
    const char* name;
    Codes codes;
    std::uint8_t flags;
  };
  // Left and right keys are followed apart even where they share a flag: with both Ctrls down,
  // releasing the left one leaves ctrl set. Repeated make codes toggle a lock or Insert once,
  // until the key is released. An E0 before 0xAA marks a fake Shift release, which must not end
  // the real Shift. The 1D and 45 inside Pause's sequence must count neither as Ctrl nor as
  // NumLock.
  const Case cases[] = {
      {"left Shift", {0x2A}, shift::left_shift},
      {"right Shift", {0x36}, shift::right_shift},
      {"both Shifts, left released", {0x2A, 0x36, 0xAA}, shift::right_shift},
      {"Ctrl", {0x1D}, shift::ctrl},
      {"both Ctrls, left released", {0x1D, 0xE0, 0x1D, 0x9D}, shift::ctrl},
      {"both Ctrls released", {0x1D, 0xE0, 0x1D, 0x9D, 0xE0, 0x9D}, 0},
      {"right Alt", {0xE0, 0x38}, shift::alt},
      {"a grey key's fake Shift release keeps Shift", {0x2A, 0xE0, 0xAA, 0xE0, 0x48}, shift::left_shift},
      {"CapsLock", {0x3A, 0xBA}, shift::caps_lock},
      {"CapsLock held and repeating", {0x3A, 0x3A, 0x3A, 0xBA}, shift::caps_lock},
      {"CapsLock twice", {0x3A, 0xBA, 0x3A, 0xBA}, 0},
      {"NumLock", {0x45, 0xC5}, shift::num_lock},
      {"ScrollLock", {0x46, 0xC6}, shift::scroll_lock},
      {"Ctrl+ScrollLock is Break, not a toggle", {0x1D, 0x46, 0xC6, 0x9D}, 0},
      {"Ctrl+NumLock is a pause, not a toggle", {0x1D, 0x45, 0xC5, 0x9D}, 0},
      {"Pause leaves Ctrl and NumLock", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, 0},
      {"Insert toggles once per press", {0x52, 0x52, 0xD2}, shift::insert},
      {"grey Insert", {0xE0, 0x52, 0xE0, 0xD2, 0xE0, 0x52, 0xE0, 0xD2}, 0},
      {"keypad 0 with NumLock is no Insert", {0x45, 0xC5, 0x52, 0xD2}, shift::num_lock},
  };
  for (const Case& c : cases) {
    PcKeyboardBios bios;
    // The key words stay unread here; only the flags matter.
    for (std::uint8_t code : c.codes) bios.handle_scan_code(code);
    EXPECT_EQ(bios.shift_flags(), c.flags) << c.name;
  }
}

TEST(PcKeyboardBios, CapsLockShiftsLettersOnly) {
  PcKeyboardBios bios;
  const Words words =
      words_after(bios, Codes{0x3A, 0xBA, 0x1E, 0x9E, 0x02, 0x82} + stroke({0x1E}, {shift_down}));
  // With CapsLock on, a gives A (0x41), 1 stays 1 (0x31), and Shift turns the letter back to a
  // (0x61).
  EXPECT_EQ(words, (Words{0x1E41, 0x0231, 0x1E61}));
}

TEST(PcKeyboardBios, FullBufferDropsFurtherKeys) {
  PcKeyboardBios bios;
  // Twenty strokes are more than the buffer holds. The codes run from 0x10 to 0x19 and start over;
  // the break codes add no words.
  for (int i = 0; i < 20; ++i) {
    bios.handle_scan_code(static_cast<std::uint8_t>(0x10 + i % 10));
    bios.handle_scan_code(static_cast<std::uint8_t>(0x90 + i % 10));
  }
  // An empty list feeds nothing and only reads out what was kept.
  const Words words = words_after(bios, {});
  ASSERT_EQ(words.size(), PcKeyboardBios::buffer_capacity);
  EXPECT_EQ(words.front(), 0x1071);
  // When the buffer is full the newest keys are lost, not the oldest: i = 14 sends 0x14, which is
  // t, 0x74, and the five strokes after it leave no trace.
  EXPECT_EQ(words.back(), 0x1474) << "the fifteenth key, the last one kept";
  // Draining must make the buffer usable again, with none of the dropped keys turning up late.
  bios.handle_scan_code(0x1E);
  EXPECT_EQ(words_after(bios, {}), Words{0x1E61}) << "room again once read";
}

}  // namespace
}  // namespace brelvank::platform
