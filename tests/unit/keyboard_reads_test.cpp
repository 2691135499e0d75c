// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/keyboard_reads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"
#include "services/error_code.h"
#include "services/key_word_translation.h"
#include "tests/pc_strokes.h"

namespace brelvank {
namespace {

using namespace brelvank::testing;
using namespace std::string_literals;

// Lets the end-of-input callback leave a read by exception, so that a test can tell the end from
// an ordinary empty result.
struct EndOfInput {};

class KeyboardReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.pace.on_every_tick([this] {
      // Guards the waits on the fixture's own platform. A read that never finishes raises this
      // from within its ticks and fails the test.
      if (platform.pace.ticks() > 100'000) throw std::runtime_error("the read never came back");
    });
  }

  void deliver(const Codes& codes) {
    for (std::uint8_t code : codes) platform.keyboard.deliver(code);
  }
  // The callback counts before it throws, so a test can check both how often the end was reported
  // and that the read did not return.
  KeyboardReads make_reads() {
    return KeyboardReads(platform.keyboard, platform.standard_input, [this] {
      ++ends;
      throw EndOfInput{};
    });
  }

  platform::MemoryPlatform platform;
  int ends = 0;
};

// Alt held while the keypad types the digits of a character.
Codes alt_keypad(std::initializer_list<std::uint8_t> keypad_codes) {
  // All digits go inside a single Alt press, as releasing Alt is what completes the character.
  // Wrapping each digit by itself would type several characters. 2, 5, 3 make the character 253.
  Codes digits;
  for (std::uint8_t code : keypad_codes) digits = digits + stroke(code);
  return with_alt(digits);
}

constexpr std::uint8_t kp0 = scan::keypad_0, kp2 = scan::keypad_2, kp3 = scan::keypad_3, kp4 = scan::keypad_4,
                       kp5 = scan::keypad_5;

TEST_F(KeyboardReadsTest, KeyStrokesGiveTheirKeyTexts) {
  struct Case {
    const char* name;
    Codes codes;
    // Texts with a NUL in them need the s suffix, which keeps the full length. An extended key is
    // a NUL followed by its scan code, two bytes for one key.
    std::string text;
  };
  // A lost key gives the same empty text as no key at all. Ctrl+grey Up arrives as 0x8DE0, just
  // above 8Ch, the last scan code delivered. The characters 224 and 240 are lost because their
  // words, 0x00E0 and 0x00F0, look like extended keys with scan code 0.
  const Case cases[] = {
      {"nothing typed", {}, ""},
      {"a", stroke(scan::a), "a"},
      {"Shift+a", with_shift(stroke(scan::a)), "A"},
      {"Enter", stroke(scan::enter), "\r"},
      {"Esc", stroke(scan::escape), "\x1B"},
      {"Backspace", stroke(scan::backspace), "\b"},
      {"Tab", stroke(scan::tab), "\t"},
      {"Ctrl+C", with_ctrl(stroke(scan::c)), "\x03"},
      {"Ctrl+2", with_ctrl(stroke(scan::digit_2)), "\0\x03"s},
      {"F1 before its trap", stroke(scan::f1), "\0\x3B"s},
      {"F5", stroke(scan::f5), "\0\x3F"s},
      {"Up of the keypad", stroke(scan::keypad_8), "\0\x48"s},
      {"Up of the grey block", grey_stroke(scan::up), "\0\x48"s},
      {"keypad 8 with NumLock", stroke(scan::num_lock) + stroke(scan::keypad_8), "8"},
      {"grey / of the keypad", grey_stroke(scan::slash), "/"},
      {"Alt+X", with_alt(stroke(scan::x)), "\0\x2D"s},
      {"F11", stroke(scan::f11), "\0\x85"s},
      {"Ctrl+F12", with_ctrl(stroke(scan::f12)), "\0\x8A"s},
      {"Shift+Tab", with_shift(stroke(scan::tab)), "\0\x0F"s},
      {"Alt+Enter is lost", with_alt(stroke(scan::enter)), ""},
      {"Ctrl+grey Up is lost", with_ctrl(grey_stroke(scan::up)), ""},
      {"Alt+keypad 65", alt_keypad({0x4D, kp5}), "A"},
      {"Alt+keypad 253 is lost", alt_keypad({kp2, kp5, kp3}), ""},
      {"Alt+keypad 224 is lost", alt_keypad({kp2, kp2, kp4}), ""},
      {"Alt+keypad 240 is lost", alt_keypad({kp2, kp4, kp0}), ""},
      {"Shift, Ctrl, Alt and the locks alone",
       stroke(scan::left_shift) + stroke(scan::right_shift) + stroke(scan::ctrl) + stroke(scan::alt) +
           stroke(scan::caps_lock) + stroke(scan::caps_lock) + stroke(scan::num_lock) +
           stroke(scan::num_lock) + stroke(scan::scroll_lock) + stroke(scan::scroll_lock),
       ""},
      {"Ctrl+Break is dropped and the next key read", with_ctrl(stroke(scan::scroll_lock)) + stroke(scan::b),
       "b"},
      {"Ctrl+Break alone", with_ctrl(stroke(scan::scroll_lock)), ""},
  };
  for (const Case& c : cases) {
    platform::MemoryPlatform fresh;
    KeyboardReads reads(fresh.keyboard, fresh.standard_input, [] { throw EndOfInput{}; });
    for (std::uint8_t code : c.codes) fresh.keyboard.deliver(code);
    EXPECT_EQ(reads.read_key_nowait(), c.text) << c.name;
    // This holds for lost keys too: they are removed from the buffer and cannot block the next
    // read.
    EXPECT_FALSE(fresh.keyboard.bios().key_waiting()) << c.name << ": the key word was taken";
  }
}

TEST_F(KeyboardReadsTest, ReadKeyNowaitIsOneStatusRequestAndReadsKeysInTheOrderTyped) {
  KeyboardReads reads = make_reads();
  const std::uint64_t before = platform.pace.ticks();
  EXPECT_EQ(reads.read_key_nowait(), "");
  // An empty read costs exactly one tick, so a program that polls in a loop still lets time pass.
  EXPECT_EQ(platform.pace.ticks(), before + 1);
  deliver(stroke(scan::a) + stroke(scan::b));
  EXPECT_EQ(reads.read_key_nowait(), "a");
  EXPECT_EQ(reads.read_key_nowait(), "b");
  EXPECT_EQ(reads.read_key_nowait(), "");
}

TEST_F(KeyboardReadsTest, WaitKeysGivesOneByteAKeyAndWaitsPastLostKeys) {
  struct Case {
    const char* name;
    std::int16_t count;
    Codes codes;  // typed a while after the wait has begun
    std::string text;
  };
  // Extended keys shrink to their NUL here, so the result has as many bytes as the count asks for:
  // a, F5, b is "a", NUL, "b". Ctrl+Break also gives a NUL, although the read without waiting
  // drops it.
  const Case cases[] = {
      {"a letter", 1, stroke(scan::a), "a"},
      {"F5 gives one NUL", 1, stroke(scan::f5), "\0"s},
      {"grey Up gives one NUL", 1, grey_stroke(scan::up), "\0"s},
      {"Ctrl+Break gives one NUL", 1, with_ctrl(stroke(scan::scroll_lock)), "\0"s},
      {"a lost key does not end the wait", 1, with_alt(stroke(scan::enter)) + stroke(scan::b), "b"},
      {"three keys", 3, stroke(scan::a) + stroke(scan::f5) + stroke(scan::b), "a\0b"s},
      {"no key for a count of 0", 0, {}, ""},
  };
  for (const Case& c : cases) {
    platform::MemoryPlatform fresh;
    KeyboardReads reads(fresh.keyboard, fresh.standard_input, [] { throw EndOfInput{}; });
    const Codes codes = c.codes;
    // The keys arrive fifty ticks after the start, so the wait has to begin on an empty buffer and
    // keep ticking. The callback owns its copy of the codes.
    fresh.pace.at_tick(fresh.pace.ticks() + 50, [&fresh, codes] {
      for (std::uint8_t code : codes) fresh.keyboard.deliver(code);
    });
    EXPECT_EQ(reads.wait_keys(c.count), c.text) << c.name;
  }
}

TEST_F(KeyboardReadsTest, WaitKeysWithANegativeCountRaisesIllegalFunctionCall) {
  KeyboardReads reads = make_reads();
  // Stays empty if nothing is thrown, so a missing error shows up as a failed comparison.
  std::optional<ErrorCode> raised;
  try {
    reads.wait_keys(-1);
  } catch (const ErrorRaised& error) {
    raised = error.code;
  }
  EXPECT_EQ(raised, error::illegal_function_call);
}

TEST_F(KeyboardReadsTest, RedirectedInputIsReadByteByByteAndItsEndEndsTheProgram) {
  platform.standard_input.set_redirected(true);
  // Redirected bytes pass unchanged: NUL stays a single byte, and FDh, which is lost when typed
  // with Alt and the keypad, is delivered.
  platform.standard_input.add_bytes("x\0\xFD"s + "yz");
  deliver(stroke(scan::a));  // the keyboard is not read at all
  KeyboardReads reads = make_reads();
  EXPECT_EQ(reads.read_key_nowait(), "x");
  EXPECT_EQ(reads.read_key_nowait(), "\0"s);
  EXPECT_EQ(reads.read_key_nowait(), "\xFD");
  EXPECT_EQ(reads.wait_keys(2), "yz");
  EXPECT_THROW(reads.read_key_nowait(), EndOfInput);
  EXPECT_THROW(reads.wait_keys(1), EndOfInput);
  // Both kinds of read report the end, and the second still does so after the first has already
  // hit it.
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(platform.keyboard.bios().key_waiting());
}

TEST(KeyWordTranslation, ExtendedKeysAreDeliveredExactlyForTheirSet) {
  // The delivered set, written out as ranges of scan codes.
  const std::vector<std::pair<int, int>> delivered{{0x03, 0x03}, {0x0F, 0x19}, {0x1E, 0x26},
                                                   {0x2C, 0x32}, {0x3B, 0x44}, {0x47, 0x49},
                                                   {0x4B, 0x4B}, {0x4D, 0x4D}, {0x4F, 0x8C}};
  for (int scan = 0; scan < 256; ++scan) {
    bool expected = false;
    // Both bounds belong to the range, so 8Ch is delivered and 8Dh is not.
    for (const auto& [low, high] : delivered) expected = expected || (scan >= low && scan <= high);
    for (const int marker : {0x00, 0xE0, 0xF0}) {
      const std::uint16_t word = static_cast<std::uint16_t>(scan << 8 | marker);
      // Scan code 0 with marker 0 is the Break word, which has a kind of its own and is checked
      // after the loop.
      if (word == 0) continue;
      const TranslatedKeyWord key = translate_key_word(word, true);
      EXPECT_EQ(key.kind, expected ? KeyWordKind::extended_key : KeyWordKind::discarded) << std::hex << word;
      if (expected) {
        EXPECT_EQ(key.byte, scan) << std::hex << word;
      }
    }
  }
  EXPECT_EQ(translate_key_word(0x0000, true).kind, KeyWordKind::break_word);
  // With the flag false the low byte E0h no longer marks a grey key, so the same word is read for
  // its character instead of its scan code.
  EXPECT_EQ(translate_key_word(0x48E0, false).kind, KeyWordKind::character)
      << "E0h is a character when the keyboard is not enhanced";
  // FDh is discarded on the ordinary keyboard as well, so its loss does not depend on the enhanced
  // flag.
  EXPECT_EQ(translate_key_word(0x00FD, false).kind, KeyWordKind::discarded);
}

}  // namespace
}  // namespace brelvank
