// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/indexed_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <utility>
#include <vector>

namespace brelvank::platform {
namespace {

// These tests check what IndexedScreen reports for redrawing. A test writes display memory or
// palette registers, asks changed(), then calls take(), which hands over the pending changes and
// leaves none for the next call. Palette writes are judged by the colours they end on, compared
// with those at the last take(), so the order of writes and takes matters. The small helpers build
// expected sets and pixels.
PictureRows rows_of(std::initializer_list<int> rows) {
  PictureRows set;
  for (int y : rows) set.set(static_cast<std::size_t>(y));
  return set;
}

std::bitset<palette_entries> entries_of(std::initializer_list<int> entries) {
  std::bitset<palette_entries> set;
  for (int entry : entries) set.set(static_cast<std::size_t>(entry));
  return set;
}

// A pixel that shows which colour it was made of.
std::uint32_t pixel_of(PaletteRegister colour) {
  // Red lands above green and green above blue: {63, 0, 0} becomes 0x3F0000 and {0, 63, 0} becomes
  // 0x003F00, so comparing pixels compares the colours.
  return static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 |
         colour.blue;
}

// The byte is stored first and then reported by its offset and length, so what memory_written
// announces is already in place.
void put(IndexedScreen& screen, int x, int y, std::uint8_t entry) {
  const auto offset = static_cast<std::size_t>(y * surface_width + x);
  screen.memory()[offset] = entry;
  screen.memory_written(offset, 1);
}

TEST(IndexedScreen, PaletteWritesCountAtTheNextPresentAgainstTheColoursItLastShowed) {
  IndexedScreen screen;
  put(screen, 3, 10, 5);
  put(screen, 300, 20, 6);
  // This take() uses up the marks left by drawing the two pixels, so the steps below see palette
  // changes alone.
  screen.take();
  // The first step changes no colour, yet each table entry must then match its register, so the
  // zeroed table fits only a palette that starts black.
  PixelTable table{};
  const PaletteRegister red{63, 0, 0};
  const PaletteRegister green{0, 63, 0};
  const struct {
    const char* name;
    std::vector<std::pair<std::uint8_t, PaletteRegister>> writes;
    bool changed;
    PictureRows rows;
    std::bitset<palette_entries> colours;
  } steps[] = {
      {"nothing written", {}, false, {}, {}},
      {"an entry lit", {{5, red}}, true, rows_of({10}), entries_of({5})},
      {"the colour it already shows", {{5, red}}, false, {}, {}},
      {"lit another way and put back before the present", {{5, green}, {5, red}}, false, {}, {}},
      {"an entry no pixel holds: its colour, no rows", {{77, green}}, false, {}, entries_of({77})},
      {"two entries, the last colour of each",
       {{6, red}, {5, green}, {6, green}},
       true,
       rows_of({10, 20}),
       entries_of({5, 6})},
  };
  // The steps share one screen and build on each other: entry 5 turns red in the second, so
  // writing red again in the third changes nothing.
  for (const auto& s : steps) {
    for (const auto& [entry, colour] : s.writes) screen.set_palette_register(entry, colour);
    // This must be asked before take(), which resets it. False does not mean that take() returns
    // nothing: for entry 77 no row changes, but its colour is still handed over.
    EXPECT_EQ(screen.changed(), s.changed) << s.name;
    const IndexedScreen::Changes changes = screen.take();
    EXPECT_EQ(changes.marks.rows, s.rows) << s.name;
    EXPECT_EQ(changes.colours, s.colours) << s.name;
    EXPECT_FALSE(screen.changed()) << s.name << ": all of it presented";
    screen.follow_colours(table, changes, pixel_of);
    // The table carries over from step to step, so all entries are compared; a colour missing from
    // the taken changes would leave a stale pixel here.
    for (std::size_t entry = 0; entry < palette_entries; ++entry) {
      ASSERT_EQ(table[entry], pixel_of(screen.palette()[entry])) << s.name << ", entry " << entry;
    }
  }
}

TEST(IndexedScreen, AClearedScreenIsAllToBeShownAndKnowsEntryZeroFillsIt) {
  IndexedScreen screen;
  for (std::size_t i = 0; i < visible_bytes; ++i) screen.memory()[i] = static_cast<std::uint8_t>(i % 251);
  screen.memory_written(0, display_memory_size);
  screen.set_palette_register(7, {1, 2, 3});
  // Without this take() the rows marked by filling the screen would still be pending, and the
  // checks after clear() could pass on those alone.
  screen.take();

  screen.clear();
  EXPECT_TRUE(std::ranges::all_of(screen.memory(), [](std::uint8_t byte) { return byte == 0; }));
  EXPECT_TRUE(screen.changed());
  const IndexedScreen::Changes changes = screen.take();
  EXPECT_EQ(changes.marks.rows, every_picture_row());
  ASSERT_EQ(changes.marks.marked_areas().size(), 1u);
  EXPECT_EQ(changes.marks.marked_areas()[0].columns, PictureColumns{});
  EXPECT_EQ(screen.palette_register(7), (PaletteRegister{1, 2, 3})) << "the palette stays";

  // What it knows of the cleared picture is what it would learn from all of
  // display memory written as zeros.
  IndexedScreen learnt;
  // This picture holds entries 0 to 12 before the zeros go in, so the second screen also has old
  // entries to forget.
  for (std::size_t i = 0; i < visible_bytes; ++i) learnt.memory()[i] = static_cast<std::uint8_t>(i % 13);
  learnt.memory_written(0, display_memory_size);
  std::ranges::fill(learnt.memory(), std::uint8_t{0});
  learnt.memory_written(0, display_memory_size);
  for (std::size_t entry = 0; entry < palette_entries; ++entry) {
    const auto e = static_cast<std::uint8_t>(entry);
    EXPECT_EQ(screen.row_marks().rows_holding(e), learnt.row_marks().rows_holding(e)) << entry;
    EXPECT_EQ(screen.row_marks().columns_holding(e), learnt.row_marks().columns_holding(e)) << entry;
  }
  screen.set_palette_register(0, {0, 0, 9});
  EXPECT_EQ(screen.take().marks.rows, every_picture_row()) << "entry 0 is in every row";
  // The new colour differs from {1, 2, 3}, and the take() above has used up the change to entry 0,
  // so only a pixel still thought to hold entry 7 could make changed() true.
  screen.set_palette_register(7, {4, 5, 6});
  EXPECT_FALSE(screen.changed()) << "no pixel holds entry 7 any more";
}

}  // namespace
}  // namespace brelvank::platform
