/*
 * Feeds the bytes that terminals send for their keys to a TerminalKeyDecoder and compares the
 * result with the make and break codes of a PC keyboard. The small builders put the expected codes
 * together from the inside out: a key first, then its modifiers around it. The table test gives
 * each entry a decoder of its own and a quiet time-out at the end. The second test keeps one
 * decoder and chooses the time of each byte, to try the limits of the time-out.
 */
#include "platform/linux/terminal_key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelvank::platform {
namespace {

using Codes = std::vector<std::uint8_t>;
using namespace std::string_literals;

// Taken from the decoder, so the tests follow a change of the time-out. After bytes fed at time 0
// it is the first moment at which the time-out has run out.
constexpr std::int64_t later_ms = TerminalKeyDecoder::escape_timeout_ms;

// Bytes fed at once, then (when settle) a quiet time-out.
Codes decode(const std::string& bytes, bool settle) {
  TerminalKeyDecoder decoder;
  Codes codes;
  // The bytes share time 0, so only settle below can bring a time-out. The cast keeps values from
  // 0x80 up, such as 0xC3, whole where char is signed.
  for (char byte : bytes) decoder.feed(static_cast<std::uint8_t>(byte), 0, codes);
  if (settle) decoder.settle(later_ms, codes);
  return codes;
}

// The left operand comes by value and is extended, so the sequences joined in the table stay as
// they were.
Codes operator+(Codes first, const Codes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Make and break of a key inside its modifiers, as the PC sends them.
Codes key(std::uint8_t code) { return {code, static_cast<std::uint8_t>(code | 0x80)}; }
// The prefix stands before the make and again before the break: grey(0x48) is E0 48 E0 C8.
Codes grey(std::uint8_t code) { return {0xE0, code, 0xE0, static_cast<std::uint8_t>(code | 0x80)}; }
// The modifier goes down first and up last: with_shift(key(0x1E)) is 2A 1E 9E AA.
Codes with_shift(const Codes& codes) { return Codes{0x2A} + codes + Codes{0xAA}; }
Codes with_ctrl(const Codes& codes) { return Codes{0x1D} + codes + Codes{0x9D}; }
// Nesting fixes the order expected: with_shift(with_alt(key(0x2D))) is 2A 38 2D AD B8 AA, so Alt
// inside Shift is not the same as Shift inside Alt.
Codes with_alt(const Codes& codes) { return Codes{0x38} + codes + Codes{0xB8}; }

TEST(TerminalKeyDecoder, BytesAndSequencesBecomeThePcKeyStrokes) {
  struct Case {
    const char* name;
    std::string bytes;
    Codes codes;
    // Set where the bytes could still grow into a longer sequence, so that no code may come before
    // the time-out.
    bool needs_time_out = false;
  };
  // The number after the semicolon is 1 plus the modifiers' bits, Shift 1, Alt 2, Ctrl 4 and Meta
  // 8: 6 is Ctrl+Shift. Characters without a key are typed as Alt and a decimal code on the
  // keypad: 4F 51 52 are 1, 3, 0. The z after a dropped sequence shows that the decoder takes the
  // next key again; it is no hex digit, so it can't run into a \x escape before it. The \0 needs
  // the s suffix, or the string would be empty.
  const Case cases[] = {
      {"a", "a", key(0x1E)},
      {"A", "A", with_shift(key(0x1E))},
      {"digits and signs", "1!", key(0x02) + with_shift(key(0x02))},
      {"space", " ", key(0x39)},
      {"~ and |", "~|", with_shift(key(0x29)) + with_shift(key(0x2B))},
      {"Enter", "\r", key(0x1C)},
      {"Tab", "\t", key(0x0F)},
      {"Backspace as DEL", "\x7F", key(0x0E)},
      {"Backspace as BS", "\b", key(0x0E)},
      {"Ctrl+C", "\x03", with_ctrl(key(0x2E))},
      {"Ctrl+J", "\n", with_ctrl(key(0x24))},
      {"Ctrl+Space", "\0"s, with_ctrl(key(0x03))},
      {"Ctrl+]", "\x1D", with_ctrl(key(0x1B))},
      {"lone Esc after the time-out", "\x1B", key(0x01), true},
      {"Esc Esc", "\x1B\x1B", key(0x01) + key(0x01)},
      {"Alt+x", "\x1Bx", with_alt(key(0x2D))},
      {"Alt+X", "\x1BX", with_shift(with_alt(key(0x2D)))},
      {"Alt+Enter", "\x1B\r", with_alt(key(0x1C))},
      {"xterm Up Down Right Left", "\x1B[A\x1B[B\x1B[C\x1B[D",
       grey(0x48) + grey(0x50) + grey(0x4D) + grey(0x4B)},
      {"application cursor Up", "\x1BOA", grey(0x48)},
      {"xterm Home End", "\x1B[H\x1B[F", grey(0x47) + grey(0x4F)},
      {"VT220 editing keys", "\x1B[1~\x1B[2~\x1B[3~\x1B[4~\x1B[5~\x1B[6~",
       grey(0x47) + grey(0x52) + grey(0x53) + grey(0x4F) + grey(0x49) + grey(0x51)},
      {"rxvt Home End", "\x1B[7~\x1B[8~", grey(0x47) + grey(0x4F)},
      {"keypad 5", "\x1B[E", key(0x4C)},
      {"xterm F1-F4", "\x1BOP\x1BOQ\x1BOR\x1BOS", key(0x3B) + key(0x3C) + key(0x3D) + key(0x3E)},
      {"VT220 F1-F4", "\x1B[11~\x1B[12~\x1B[13~\x1B[14~", key(0x3B) + key(0x3C) + key(0x3D) + key(0x3E)},
      {"Linux console F1-F5", "\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E",
       key(0x3B) + key(0x3C) + key(0x3D) + key(0x3E) + key(0x3F)},
      {"F5-F10", "\x1B[15~\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
       key(0x3F) + key(0x40) + key(0x41) + key(0x42) + key(0x43) + key(0x44)},
      {"F11 F12", "\x1B[23~\x1B[24~", key(0x57) + key(0x58)},
      {"Shift+F1 of xterm", "\x1B[1;2P", with_shift(key(0x3B))},
      {"Ctrl+F1 of an older xterm", "\x1BO5P", with_ctrl(key(0x3B))},
      {"Alt+F2", "\x1B[1;3Q", with_alt(key(0x3C))},
      {"Ctrl+Shift+F5", "\x1B[15;6~", with_shift(with_ctrl(key(0x3F)))},
      {"Meta counts as Alt", "\x1B[15;9~", with_alt(key(0x3F))},
      {"Ctrl+Up", "\x1B[1;5A", with_ctrl(grey(0x48))},
      {"Shift+End", "\x1B[1;2F", with_shift(grey(0x4F))},
      {"Ctrl+Delete", "\x1B[3;5~", with_ctrl(grey(0x53))},
      {"Shift+F3 of the Linux console", "\x1B[25~", with_shift(key(0x3D))},
      {"Shift+F10 of the Linux console", "\x1B[34~", with_shift(key(0x44))},
      {"rxvt Shift+Insert", "\x1B[2$", with_shift(grey(0x52))},
      {"rxvt Ctrl+PgUp", "\x1B[5^", with_ctrl(grey(0x49))},
      {"rxvt Shift+Up and Ctrl+Up", "\x1B[a\x1BOa", with_shift(grey(0x48)) + with_ctrl(grey(0x48))},
      {"Shift+Tab", "\x1B[Z", with_shift(key(0x0F))},
      {"keypad application mode", "\x1BOp\x1BOy\x1BOM\x1BOk", key(0x0B) + key(0x0A) + grey(0x1C) + key(0x4E)},
      {"Ctrl+a named with its modifiers", "\x1B[97;5u", with_ctrl(key(0x1E))},
      {"xterm's other modified keys", "\x1B[27;5;13~", with_ctrl(key(0x1C))},
      {"e acute is typed with Alt and the keypad", "\xC3\xA9", with_alt(key(0x4F) + key(0x51) + key(0x52))},
      {"a box corner", "\xE2\x94\x8C", with_alt(key(0x50) + key(0x4F) + key(0x48))},
      {"a character the PC set lacks", "\xE2\x82\xAC", {}},
      {"an overlong encoding", "\xC1\xA9\xE0\x83\xA9", {}},
      {"a stray continuation byte before a key", "\x80z", key(0x2C)},
      {"a broken UTF-8 character before a key", "\xC3z", key(0x2C)},
      {"an unknown sequence is dropped", "\x1B[99~z", key(0x2C)},
      {"a mouse or status report is dropped", "\x1B[?1;2cz\x1B[12;40Rz", key(0x2C) + key(0x2C)},
      {"focus reports are dropped", "\x1B[I\x1B[Oz", key(0x2C)},
      {"an Esc breaks an open sequence off", "\x1B[1;\x1B[A", grey(0x48)},
      {"a control byte breaks an open sequence off", "\x1B[1\r", key(0x1C)},
      {"an endless sequence is dropped", "\x1B[" + std::string(100, '1') + "~z", key(0x2C)},
      {"an incomplete sequence is dropped at the time-out", "\x1B[1;5", {}, true},
      {"Esc [ alone is Alt+[", "\x1B[", with_alt(key(0x1A)), true},
      {"Esc O alone is Alt+O", "\x1BO", with_shift(with_alt(key(0x18))), true},
  };
  for (const Case& c : cases) {
    // Settling complete sequences too shows that a time-out adds nothing after them.
    EXPECT_EQ(decode(c.bytes, true), c.codes) << c.name;
    if (c.needs_time_out) {
      EXPECT_EQ(decode(c.bytes, false), Codes{}) << c.name << ": waits for the time-out";
    }
  }
}

TEST(TerminalKeyDecoder, LoneEscWaitsOnlyForTheTimeOutAndASequenceSplitAcrossReadsIsWhole) {
  TerminalKeyDecoder decoder;
  Codes codes;
  decoder.feed(0x1B, 1000, codes);
  // One millisecond short of the time-out, the Esc must still be held back.
  decoder.settle(1000 + later_ms - 1, codes);
  EXPECT_TRUE(decoder.open());
  EXPECT_EQ(codes, Codes{});
  decoder.feed('[', 1000 + later_ms - 1, codes);
  // This is past the time-out counted from the Esc, but only 11 ms after the bracket, so the
  // sequence must still be open for its last byte.
  decoder.settle(1000 + later_ms + 10, codes);
  decoder.feed('B', 1000 + later_ms + 10, codes);
  EXPECT_EQ(codes, grey(0x50)) << "each byte restarts the time-out";

  codes.clear();
  decoder.feed(0x1B, 2000, codes);
  // Exactly at the time-out the wait is over: the limit itself counts as run out.
  decoder.settle(2000 + later_ms, codes);
  EXPECT_FALSE(decoder.open());
  EXPECT_EQ(codes, key(0x01));
}

}  // namespace
}  // namespace brelvank::platform
