// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/linux/terminal_key_decoder.h"
#include "tests/pc_strokes.h"

namespace brelvank::platform {
namespace {

using namespace brelvank::testing;
using namespace std::string_literals;

// Feeds terminal byte strings to a TerminalKeyDecoder and compares the codes it appends with the
// PC key strokes they stand for. The tables go through decode(), which gives each string a decoder
// of its own, sends all bytes at time 0 and can then settle at this constant, the decoder's own
// Esc time-out. The split-read test calls feed() and settle() itself, because there the clock
// values are the subject. The last test sweeps many final bytes through decode() and checks the
// results with balanced() and a map of the codes already seen.
constexpr std::int64_t later_ms = TerminalKeyDecoder::escape_timeout_ms;

// Bytes fed at once, then (when settle) a quiet time-out.
Codes decode(const std::string& bytes, bool settle) {
  TerminalKeyDecoder decoder;
  Codes codes;
  // Where char is signed, '\xC3' is -61, and the cast gives back the byte 0xC3. Every byte carries
  // time 0, so no time-out can fall between two of them.
  for (char byte : bytes) decoder.feed(static_cast<std::uint8_t>(byte), 0, codes);
  if (settle) decoder.settle(later_ms, codes);
  return codes;
}

TEST(TerminalKeyDecoder, BytesAndSequencesBecomeThePcKeyStrokes) {
  struct Case {
    const char* name;
    // A std::string, because a case may hold a zero byte: "\0"s has length 1, while the plain
    // literal "\0" would arrive here as an empty string.
    std::string bytes;
    Codes codes;
    // Set where nothing may come out until the time-out. The other rows are checked only after a
    // settle, which must add nothing to a finished key.
    bool needs_time_out = false;
  };
  // In the xterm forms the second number is 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8: "15;6~"
  // gives 5, Shift and Ctrl on F5, and "15;9~" gives 8, Meta. The keypad digits after Alt are the
  // character's decimal code in code page 437: 130 for e acute, 218 for the corner. When adding
  // rows, note that a hex escape swallows all hex digits after it, so "\x1B" directly before a
  // letter such as 'a' needs a split literal.
  const Case cases[] = {
      {"a", "a", stroke(scan::a)},
      {"A", "A", with_shift(stroke(scan::a))},
      {"digits and signs", "1!", stroke(scan::digit_1) + with_shift(stroke(scan::digit_1))},
      {"space", " ", stroke(scan::space)},
      {"~ and |", "~|", with_shift(stroke(scan::grave)) + with_shift(stroke(scan::backslash))},
      {"Enter", "\r", stroke(scan::enter)},
      {"Tab", "\t", stroke(scan::tab)},
      {"Backspace as DEL", "\x7F", stroke(scan::backspace)},
      {"Backspace as BS", "\b", stroke(scan::backspace)},
      {"Ctrl+C", "\x03", with_ctrl(stroke(scan::c))},
      {"Ctrl+J", "\n", with_ctrl(stroke(scan::j))},
      {"Ctrl+Space", "\0"s, with_ctrl(stroke(scan::digit_2))},
      {"Ctrl+]", "\x1D", with_ctrl(stroke(scan::right_bracket))},
      {"lone Esc after the time-out", "\x1B", stroke(scan::escape), true},
      {"Esc Esc", "\x1B\x1B", stroke(scan::escape) + stroke(scan::escape)},
      {"Alt+x", "\x1Bx", with_alt(stroke(scan::x))},
      {"Alt+X", "\x1BX", with_shift(with_alt(stroke(scan::x)))},
      {"Alt+Enter", "\x1B\r", with_alt(stroke(scan::enter))},
      {"xterm Up Down Right Left", "\x1B[A\x1B[B\x1B[C\x1B[D",
       grey_stroke(scan::up) + grey_stroke(scan::down) + grey_stroke(scan::right) + grey_stroke(scan::left)},
      {"application cursor Up", "\x1BOA", grey_stroke(scan::up)},
      {"xterm Home End", "\x1B[H\x1B[F", grey_stroke(scan::home) + grey_stroke(scan::end)},
      {"VT220 editing keys", "\x1B[1~\x1B[2~\x1B[3~\x1B[4~\x1B[5~\x1B[6~",
       grey_stroke(scan::home) + grey_stroke(scan::insert) + grey_stroke(scan::del) + grey_stroke(scan::end) +
           grey_stroke(scan::page_up) + grey_stroke(scan::page_down)},
      {"rxvt Home End", "\x1B[7~\x1B[8~", grey_stroke(scan::home) + grey_stroke(scan::end)},
      {"keypad 5", "\x1B[E", stroke(scan::keypad_5)},
      {"xterm F1-F4", "\x1BOP\x1BOQ\x1BOR\x1BOS",
       stroke(scan::f1) + stroke(scan::f2) + stroke(scan::f3) + stroke(scan::f4)},
      {"VT220 F1-F4", "\x1B[11~\x1B[12~\x1B[13~\x1B[14~",
       stroke(scan::f1) + stroke(scan::f2) + stroke(scan::f3) + stroke(scan::f4)},
      {"Linux console F1-F5", "\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E",
       stroke(scan::f1) + stroke(scan::f2) + stroke(scan::f3) + stroke(scan::f4) + stroke(scan::f5)},
      {"F5-F10", "\x1B[15~\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
       stroke(scan::f5) + stroke(scan::f6) + stroke(scan::f7) + stroke(scan::f8) + stroke(scan::f9) +
           stroke(scan::f10)},
      {"F11 F12", "\x1B[23~\x1B[24~", stroke(scan::f11) + stroke(scan::f12)},
      {"Shift+F1 of xterm", "\x1B[1;2P", with_shift(stroke(scan::f1))},
      {"Ctrl+F1 of an older xterm", "\x1BO5P", with_ctrl(stroke(scan::f1))},
      {"Alt+F2", "\x1B[1;3Q", with_alt(stroke(scan::f2))},
      {"Ctrl+Shift+F5", "\x1B[15;6~", with_shift(with_ctrl(stroke(scan::f5)))},
      {"Meta counts as Alt", "\x1B[15;9~", with_alt(stroke(scan::f5))},
      {"Ctrl+Up", "\x1B[1;5A", with_ctrl(grey_stroke(scan::up))},
      {"Shift+End", "\x1B[1;2F", with_shift(grey_stroke(scan::end))},
      {"Ctrl+Delete", "\x1B[3;5~", with_ctrl(grey_stroke(scan::del))},
      {"Shift+F3 of the Linux console", "\x1B[25~", with_shift(stroke(scan::f3))},
      {"Shift+F10 of the Linux console", "\x1B[34~", with_shift(stroke(scan::f10))},
      {"rxvt Shift+Insert", "\x1B[2$", with_shift(grey_stroke(scan::insert))},
      {"rxvt Ctrl+PgUp", "\x1B[5^", with_ctrl(grey_stroke(scan::page_up))},
      {"rxvt Shift+Up and Ctrl+Up", "\x1B[a\x1BOa",
       with_shift(grey_stroke(scan::up)) + with_ctrl(grey_stroke(scan::up))},
      {"Shift+Tab", "\x1B[Z", with_shift(stroke(scan::tab))},
      {"keypad application mode", "\x1BOp\x1BOy\x1BOM\x1BOk",
       stroke(scan::digit_0) + stroke(scan::digit_9) + grey_stroke(scan::enter) + stroke(scan::keypad_plus)},
      {"Ctrl+a named with its modifiers", "\x1B[97;5u", with_ctrl(stroke(scan::a))},
      {"xterm's other modified keys", "\x1B[27;5;13~", with_ctrl(stroke(scan::enter))},
      {"e acute is typed with Alt and the keypad", "\xC3\xA9",
       with_alt(stroke(scan::keypad_1) + stroke(scan::keypad_3) + stroke(scan::keypad_0))},
      {"a box corner", "\xE2\x94\x8C",
       with_alt(stroke(scan::keypad_2) + stroke(scan::keypad_1) + stroke(scan::keypad_8))},
      {"a character the PC set lacks", "\xE2\x82\xAC", {}},
      {"an overlong encoding", "\xC1\xA9\xE0\x83\xA9", {}},
      {"a stray continuation byte before a key", "\x80z", stroke(scan::z)},
      {"a broken UTF-8 character before a key", "\xC3z", stroke(scan::z)},
      {"an unknown sequence is dropped", "\x1B[99~z", stroke(scan::z)},
      {"a mouse or status report is dropped", "\x1B[?1;2cz\x1B[12;40Rz", stroke(scan::z) + stroke(scan::z)},
      {"focus reports are dropped", "\x1B[I\x1B[Oz", stroke(scan::z)},
      {"an Esc breaks an open sequence off", "\x1B[1;\x1B[A", grey_stroke(scan::up)},
      {"a control byte breaks an open sequence off", "\x1B[1\r", stroke(scan::enter)},
      {"an endless sequence is dropped", "\x1B[" + std::string(100, '1') + "~z", stroke(scan::z)},
      {"an incomplete sequence is dropped at the time-out", "\x1B[1;5", {}, true},
      {"Esc [ alone is Alt+[", "\x1B[", with_alt(stroke(scan::left_bracket)), true},
      {"Esc O alone is Alt+O", "\x1BO", with_shift(with_alt(stroke(scan::o))), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes, true), c.codes) << c.name;
    if (c.needs_time_out) {
      // An Esc reported at once would tear apart a sequence whose remaining bytes are still on
      // their way.
      EXPECT_EQ(decode(c.bytes, false), Codes{}) << c.name << ": waits for the time-out";
    }
  }
}

TEST(TerminalKeyDecoder, LoneEscWaitsOnlyForTheTimeOutAndASequenceSplitAcrossReadsIsWhole) {
  TerminalKeyDecoder decoder;
  Codes codes;
  decoder.feed(0x1B, 1000, codes);
  // One millisecond short of the time-out, so the Esc has to stay open and unsent.
  decoder.settle(1000 + later_ms - 1, codes);
  EXPECT_TRUE(decoder.open());
  EXPECT_EQ(codes, Codes{});
  decoder.feed('[', 1000 + later_ms - 1, codes);
  // This is past the time-out counted from the Esc, but only 11 ms after the '['. A clock that did
  // not restart would send Alt+[ here, and the 'B' would then arrive as a letter instead of
  // completing Down.
  decoder.settle(1000 + later_ms + 10, codes);
  decoder.feed('B', 1000 + later_ms + 10, codes);
  EXPECT_EQ(codes, grey_stroke(scan::down)) << "each byte restarts the time-out";

  // The decoder appends to codes, so the Down stroke has to go before the next comparison. The
  // decoder itself is kept, which also shows that the 'B' closed its sequence.
  codes.clear();
  decoder.feed(0x1B, 2000, codes);
  // Exactly the time-out counts as elapsed; together with the settle one millisecond early above,
  // this pins the boundary from both sides.
  decoder.settle(2000 + later_ms, codes);
  EXPECT_FALSE(decoder.open());
  EXPECT_EQ(codes, stroke(scan::escape));
}

// Every make code is let go again, innermost first, and no break comes
// without its make.
bool balanced(const Codes& codes) {
  // Codes of the keys still held, the latest at the back. Shift down, A down, A up, Shift up
  // passes; letting Shift go before A fails, as its break does not match the A on top.
  std::vector<std::uint8_t> down;
  for (std::uint8_t code : codes) {
    // The prefix is no key itself, so only the code after it is matched.
    if (code == scan::grey_prefix) continue;
    if (!scan::is_break(code)) {
      down.push_back(code);
    } else if (down.empty() || scan::break_of(down.back()) != code) {
      return false;
    } else {
      down.pop_back();
    }
  }
  // A make left over would be a key that stays held down.
  return down.empty();
}

TEST(TerminalKeyDecoder, EveryKeyOfTheTablesIsBalancedAndUniqueInItsForm) {
  struct Form {
    const char* name;
    std::string prefix;
    std::vector<std::string> finals;
    std::size_t keys;  // distinct keys the form names
  };
  std::vector<std::string> numbers;
  for (int number = 0; number <= 40; ++number) numbers.push_back(std::to_string(number) + "~");
  std::vector<std::string> letters;
  // Runs from 0x40 to 0x7A in ASCII: both cases of the letters and the signs around them.
  for (char letter = '@'; letter <= 'z'; ++letter) letters.emplace_back(1, letter);
  // The counts are of distinct strokes, so a new table entry in the decoder needs its number
  // raised here. The 26 fits six editing keys, F1 to F12 and eight shifted function keys.
  const Form forms[] = {
      // 7 and 8 are rxvt's Home and End, the same keys as 1 and 4.
      {"ESC [ number ~", "\x1B[", numbers, 26},
      {"ESC [ letter", "\x1B[", letters, 16},
      {"ESC O letter", "\x1BO", letters, 33},
  };
  for (const Form& form : forms) {
    std::map<Codes, std::string> owner;
    for (const std::string& final_bytes : form.finals) {
      const Codes codes = decode(form.prefix + final_bytes, true);
      // A final byte the form does not know gives no codes and does not count as a key.
      if (codes.empty()) continue;
      EXPECT_TRUE(balanced(codes)) << form.name << ": " << final_bytes;
      // If the codes are already present, emplace changes nothing and it points to the final that
      // typed them first. As the numbers run upwards, that is "1~" when "7~" comes, the order the
      // alias check relies on.
      const auto [it, fresh] = owner.emplace(codes, final_bytes);
      const bool alias =
          (it->second == "1~" && final_bytes == "7~") || (it->second == "4~" && final_bytes == "8~");
      if (!fresh && !alias) ADD_FAILURE() << form.name << ": " << final_bytes << " types " << it->second;
    }
    // Catches what the loop skips in silence: a lost entry makes the count too small, an
    // unexpected one too large.
    EXPECT_EQ(owner.size(), form.keys) << form.name;
  }
}

}  // namespace
}  // namespace brelvank::platform
