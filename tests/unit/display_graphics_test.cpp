// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "display/default_palette.h"
#include "display/display.h"
#include "platform/memory/memory_graphics_surface.h"
#include "platform/memory/memory_text_console.h"
#include "services/error_code.h"
#include "tests/raised_by.h"

namespace brelvank {
namespace {

using platform::PaletteRegister;

// Drives Display against an in-memory graphics surface and text console, then checks what reached
// them: palette registers, screen bytes, mode sets and the DisplayState. palette_of reads all 256
// registers back into one array, so that a test can compare the whole palette at once and notice a
// write to a wrong entry. Expected colours come from a literal table and from a second working of
// the hue ring rule.
std::array<PaletteRegister, 256> palette_of(const platform::MemoryGraphicsSurface& graphics) {
  std::array<PaletteRegister, 256> palette{};
  // The counter is an int because a std::uint8_t wraps from 255 to 0 and the loop would never end.
  for (int entry = 0; entry < 256; ++entry) {
    palette[static_cast<std::size_t>(entry)] = graphics.palette_register(static_cast<std::uint8_t>(entry));
  }
  return palette;
}

class DisplayGraphics : public testing::Test {
 protected:
  void start() { display.take_over_start_screen(); }

  platform::MemoryGraphicsSurface graphics;
  platform::MemoryTextConsole console;
  PrinterEcho echo;
  Display display{graphics, console, echo};
};

TEST_F(DisplayGraphics, EnteringClearsMemoryLoadsTheDefaultPaletteAndHidesTheCursor) {
  start();
  display.set_graphics_screen();
  const DisplayState& state = display.state();
  EXPECT_TRUE(graphics.is_open());
  EXPECT_EQ(state.screen_mode, ScreenMode::graphics);
  EXPECT_EQ(state.bios_video_mode, 0x13);
  EXPECT_EQ(state.colour_switch, 0);
  EXPECT_EQ(state.text_columns, 40);
  EXPECT_EQ(state.text_rows, 25);
  EXPECT_FALSE(state.cursor_visible);
  EXPECT_EQ(state.cursor_row, 1);
  EXPECT_EQ(state.cursor_column, 1);
  EXPECT_TRUE(std::ranges::all_of(graphics.memory(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(palette_of(graphics), default_palette());
  // Exactly one write per register; loading the palette twice on entry would give 512.
  EXPECT_EQ(graphics.palette_writes(), 256);
  EXPECT_TRUE(display.used());

  // Entering again changes nothing; leaving and coming back brings the
  // default palette back.
  display.set_palette_entry(15, 0);
  // Entry 15 is white by default, so the black just stored in it shows whether the palette was
  // kept or loaded again.
  display.set_graphics_screen();
  EXPECT_EQ(graphics.palette_register(15), (PaletteRegister{0, 0, 0}));
  display.set_text_screen();
  display.set_graphics_screen();
  EXPECT_EQ(graphics.palette_register(15), (PaletteRegister{63, 63, 63}));
}

TEST_F(DisplayGraphics, DefaultPaletteEntries) {
  struct Case {
    int entry;
    PaletteRegister colour;
  };
  // Literal values, so a mistake in working out the rings cannot hide here. The nine rings of 24
  // entries fill 32 to 247, and 32 + 9 * 24 = 248 is the first of the black entries at the end.
  const Case cases[] = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},    {2, {0, 42, 0}},    {3, {0, 42, 42}},    {4, {42, 0, 0}},
      {5, {42, 0, 42}},   {6, {42, 21, 0}},   {7, {42, 42, 42}},  {8, {21, 21, 21}},   {9, {21, 21, 63}},
      {10, {21, 63, 21}}, {11, {21, 63, 63}}, {12, {63, 21, 21}}, {13, {63, 21, 63}},  {14, {63, 63, 21}},
      {15, {63, 63, 63}}, {16, {0, 0, 0}},    {17, {5, 5, 5}},    {20, {14, 14, 14}},  {23, {24, 24, 24}},
      {28, {45, 45, 45}}, {30, {56, 56, 56}}, {31, {63, 63, 63}}, {32, {0, 0, 63}},    {33, {16, 0, 63}},
      {36, {63, 0, 63}},  {37, {63, 0, 47}},  {39, {63, 0, 16}},  {40, {63, 0, 0}},    {44, {63, 63, 0}},
      {45, {47, 63, 0}},  {48, {0, 63, 0}},   {52, {0, 63, 63}},  {53, {0, 47, 63}},   {55, {0, 16, 63}},
      {56, {31, 31, 63}}, {104, {0, 0, 28}},  {176, {0, 0, 16}},  {247, {11, 12, 16}}, {248, {0, 0, 0}},
      {249, {0, 0, 0}},   {250, {0, 0, 0}},   {251, {0, 0, 0}},   {252, {0, 0, 0}},    {253, {0, 0, 0}},
      {254, {0, 0, 0}},   {255, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_palette()[static_cast<std::size_t>(c.entry)], c.colour) << "entry " << c.entry;
  }
}

// The hue rings as the rule words them: nine level sets L0-L4 and, for each
// ring, six legs, each a moving component rising L0 to L4 or falling L3
// to L1 while the other two stand at lo (L0) or hi (L4).
TEST_F(DisplayGraphics, DefaultPaletteHueRingsFollowTheRule) {
  // The level sets in the rule's own writing.
  constexpr std::string_view rule_levels =
      "(0,16,31,47,63), (31,39,47,55,63), (45,49,54,58,63), (0,7,14,21,28), (14,17,21,24,28), "
      "(20,22,24,26,28), (0,4,8,12,16), (8,10,12,14,16), (11,12,13,15,16)";
  std::vector<std::array<int, 5>> level_sets;
  // Each opening bracket starts one level set; searching on from at + 1 finds the next, and npos
  // after the ninth ends the loop.
  for (std::size_t at = rule_levels.find('('); at != std::string_view::npos;
       at = rule_levels.find('(', at + 1)) {
    std::array<int, 5> levels{};
    // Takes the text between the brackets: in the first set the closing one is at 14, so 14 - 0 -
    // 1 = 13 characters, "0,16,31,47,63".
    std::istringstream numbers(std::string(rule_levels.substr(at + 1, rule_levels.find(')', at) - at - 1)));
    char comma = 0;
    // After the fifth number no comma is left, so that last read fails, but the number is already
    // stored and the stream is not used again.
    for (int& level : levels) numbers >> level >> comma;
    level_sets.push_back(levels);
  }
  ASSERT_EQ(level_sets.size(), static_cast<std::size_t>(hue_ring_count));
  const std::array<std::array<std::string_view, 3>, 6> legs{{
      {"red rising", "green lo", "blue hi"},
      {"blue falling", "red hi", "green lo"},
      {"green rising", "red hi", "blue lo"},
      {"red falling", "green hi", "blue lo"},
      {"blue rising", "red lo", "green hi"},
      {"green falling", "red lo", "blue hi"},
  }};
  const auto component = [](std::string_view words) -> std::size_t {
    return words.starts_with("red") ? 0 : words.starts_with("green") ? 1 : 2;
  };
  std::vector<PaletteRegister> expected;
  for (const auto& levels : level_sets) {
    for (const auto& leg : legs) {
      std::array<int, 3> standing{};
      for (std::string_view other : {leg[1], leg[2]}) {
        standing[component(other)] = other.ends_with("hi") ? levels[4] : levels[0];
      }
      const bool rising = leg[0].ends_with("rising");
      // A falling leg leaves out L4 and L0, because the rising legs on either side already hold
      // those colours. Three rising legs of 5 and three falling legs of 3 make 24 entries a ring.
      const std::vector<int> steps = rising ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{3, 2, 1};
      for (int step : steps) {
        std::array<int, 3> rgb = standing;
        rgb[component(leg[0])] = levels[static_cast<std::size_t>(step)];
        expected.push_back({static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                            static_cast<std::uint8_t>(rgb[2])});
      }
    }
  }
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(hue_ring_count * hue_ring_length));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The rings follow each other without gaps: i = 72 begins the fourth level set with (0, 0,
    // 28), which the table above has at entry 104.
    const std::size_t entry = static_cast<std::size_t>(first_hue_ring_entry) + i;
    EXPECT_EQ(default_palette()[entry], expected[i]) << "entry " << entry;
  }
}

TEST_F(DisplayGraphics, PaletteEntryRule) {
  struct Case {
    const char* name;
    std::int16_t entry;
    std::int32_t colour;
    std::optional<ErrorCode> raised;
    int changed_entry;  // -1: no entry changes
    PaletteRegister colour_after;
  };
  // A colour holds red in the low byte, green in the next and blue in the third, each from 0 to
  // 63: 4144959 is 0x3F3F3F, and 4194304 is 64 * 65536, one too much blue. The colour -1 is
  // accepted but writes nothing, while -2 raises 5. Entry numbers wrap at 256, so -1 lands on 255.
  const Case cases[] = {
      {"-1 leaves the entry", 5, -1, std::nullopt, -1, {}},
      {"red 64", 5, 64, 5, -1, {}},
      {"-2", 5, -2, 5, -1, {}},
      {"blue 64", 5, 4194304, 5, -1, {}},
      {"bits above blue", 5, 0x01000000, 5, -1, {}},
      {"the sign bit alone", 5, INT32_MIN, 5, -1, {}},
      {"white", 0, 4144959, std::nullopt, 0, {63, 63, 63}},
      {"components in their places", 7, 0x030201, std::nullopt, 7, {1, 2, 3}},
      {"entry 256 is entry 0", 256, 63, std::nullopt, 0, {63, 0, 0}},
      {"entry -1 is entry 255", -1, 63, std::nullopt, 255, {63, 0, 0}},
  };
  start();
  display.set_graphics_screen();
  for (const Case& c : cases) {
    // Read afresh for each case, because colours stored by earlier cases stay in the registers.
    auto expected = palette_of(graphics);
    if (c.changed_entry >= 0) expected[static_cast<std::size_t>(c.changed_entry)] = c.colour_after;
    EXPECT_EQ(raised_by([&] { display.set_palette_entry(c.entry, c.colour); }), c.raised) << c.name;
    EXPECT_EQ(palette_of(graphics), expected) << c.name;
  }
}

TEST_F(DisplayGraphics, ClearAfterALoadBlanksEveryVisibleByte) {
  start();
  display.set_graphics_screen();
  // Stands for a picture load: every byte, the hidden ones too.
  auto memory = graphics.memory();
  // i % 251 + 1 runs from 1 to 251 and is never 0, so a zero found later must have been written
  // after this fill.
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i % 251 + 1);
  const int changes_before = graphics.memory_changes();
  // Without this the cursor could still stand at 1, 1 from entering the graphics screen, and the
  // last two checks would pass whether or not clear_screen moves it.
  display.print_text("moves the cursor");

  display.clear_screen();
  const auto visible = memory.first(platform::visible_bytes);
  EXPECT_TRUE(std::ranges::all_of(visible, [](std::uint8_t b) { return b == 0; }));
  // Text row 25 starts below 24 rows of 8 pixel lines, 24 * 8 = 192, at 320 bytes a line.
  EXPECT_EQ(memory[320 * 192], 0) << "first byte of the function-key line";
  EXPECT_EQ(memory[63999], 0) << "last visible byte";
  // 64000 % 251 is 246, so the fill left 247 here.
  EXPECT_EQ(memory[64000], 64000 % 251 + 1) << "hidden bytes are not part of the screen";
  EXPECT_GT(graphics.memory_changes(), changes_before);
  EXPECT_EQ(display.state().cursor_row, 1);
  EXPECT_EQ(display.state().cursor_column, 1);
}

TEST_F(DisplayGraphics, UnavailableRaises5AndLeavesTheTextScreen) {
  struct Case {
    const char* name;
    bool available;
    bool open_fails;
  };
  const Case cases[] = {
      {"no display to reach", false, false},
      {"the window cannot be made", true, true},
  };
  for (const Case& c : cases) {
    platform::MemoryGraphicsSurface surface;
    platform::MemoryTextConsole terminal;
    Display screen{surface, terminal, echo};
    surface.set_available(c.available);
    surface.set_fail_open(c.open_fails);
    screen.take_over_start_screen();
    screen.set_text_screen();
    screen.print_line("VGA not found.");
    // This has to be a copy: a reference to the display's state would show the later values too,
    // and the comparisons below would prove nothing.
    const DisplayState before = screen.state();

    const auto raised = raised_by([&] { screen.set_graphics_screen(); });
    EXPECT_EQ(raised, error::illegal_function_call) << c.name;
    EXPECT_FALSE(surface.is_open()) << c.name;
    EXPECT_EQ(surface.palette_writes(), 0) << c.name;
    // The one mode set comes from set_text_screen above; the failed call adds none.
    EXPECT_EQ(terminal.mode_sets(), 1) << c.name;
    EXPECT_EQ(terminal.row(1).substr(0, 14), "VGA not found.") << c.name;
    const DisplayState& after = screen.state();
    EXPECT_EQ(after.screen_mode, before.screen_mode) << c.name;
    EXPECT_EQ(after.bios_video_mode, before.bios_video_mode) << c.name;
    EXPECT_EQ(after.text_columns, before.text_columns) << c.name;
    EXPECT_EQ(after.cursor_row, before.cursor_row) << c.name;
    EXPECT_EQ(after.cursor_column, before.cursor_column) << c.name;
    EXPECT_EQ(after.text_memory, before.text_memory) << c.name;
  }
}

}  // namespace
}  // namespace brelvank
