// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture_row_marks.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "platform/memory/memory_graphics_surface.h"

namespace brelvank::platform {
namespace {

// Checks which rows and columns of the picture are marked as changed after writes to display
// memory and to the palette. The marks remember, for each palette entry, the rows that hold it and
// one span of columns, so a new colour marks just the places where its entry may be seen. The
// tests change memory, report the change, and collect the marks with take, which also empties them
// for the next step. The last test works on PictureRowMarks directly and compares two objects
// brought to the same state in different ways.
PictureRows rows_of(std::initializer_list<int> rows) {
  PictureRows set;
  for (int y : rows) set.set(static_cast<std::size_t>(y));
  return set;
}

// A surface whose marks are taken, so each step sees only its own.
class PictureRowMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_.open();
    // Drops whatever opening the surface has marked, so that the first expectation of a test
    // starts from nothing.
    surface_.screen().take();
  }
  // Writes one pixel and says which byte changed.
  void put(int x, int y, std::uint8_t entry) {
    // Rows lie one after another in memory: with 320 columns, column 319 of row 50 is byte 50 *
    // 320 + 319 = 16319.
    const auto offset = static_cast<std::size_t>(y * surface_width + x);
    surface_.memory()[offset] = entry;
    // The byte has to be stored before this call, because the marks read the row to learn which
    // entries it now holds.
    surface_.memory_range_changed(offset, 1);
  }
  // Taking empties the marks, columns included. A test that needs both rows and columns must take
  // once and keep the result.
  PictureRows taken() { return surface_.screen().take().marks.rows; }

  MemoryGraphicsSurface surface_;
};

TEST_F(PictureRowMarksTest, APaletteWriteMarksExactlyTheRowsThatHoldItsEntry) {
  put(0, 3, 5);
  put(319, 50, 5);
  put(7, 50, 9);
  put(100, 199, 9);
  EXPECT_EQ(taken(), rows_of({3, 50, 199})) << "each memory write marks its row";

  struct Step {
    const char* name;
    std::uint8_t entry;
    PaletteRegister colour;
    PictureRows marked;
    PictureColumns columns;
  };
  // The order of the steps matters: the third repeats the colour that the second has just set, and
  // so must mark nothing. The column span covers all rows of an entry together: entry 5 sits at
  // column 0 of row 3 and column 319 of row 50, which gives 0 to 319 for both rows.
  const Step steps[] = {
      {"entry 5: its two rows, from its first column to its last", 5, {63, 0, 0}, rows_of({3, 50}), {0, 319}},
      {"entry 9: its two rows", 9, {0, 63, 0}, rows_of({50, 199}), {7, 100}},
      {"the colour an entry already has: nothing", 9, {0, 63, 0}, {}, PictureColumns::none()},
      {"an entry no pixel holds: nothing", 77, {1, 2, 3}, {}, PictureColumns::none()},
      {"entry 0 fills the rest of the cleared picture", 0, {0, 0, 1}, every_picture_row(), {0, 319}},
  };
  for (const Step& s : steps) {
    surface_.set_palette_register(s.entry, s.colour);
    const PictureRowMarks::Marks marks = surface_.screen().take().marks;
    EXPECT_EQ(marks.rows, s.marked) << s.name;
    EXPECT_EQ(marks.columns, s.columns) << s.name;
  }

  // Rewriting a row tells it again which entries it holds.
  put(0, 3, 9);
  put(10, 120, 5);
  EXPECT_EQ(taken(), rows_of({3, 120}));
  // Entry 5 has been overwritten in row 3 and added in row 120, while its pixel in row 50 is
  // untouched. The colour must differ from the one set earlier, or nothing would be marked.
  surface_.set_palette_register(5, {1, 1, 1});
  EXPECT_EQ(taken(), rows_of({50, 120})) << "row 3 no longer holds entry 5";
  surface_.set_palette_register(9, {2, 2, 2});
  EXPECT_EQ(taken(), rows_of({3, 50, 199}));
}

TEST_F(PictureRowMarksTest, AWholeNewPictureLearnsEachEntrysColumnsExactly) {
  // A bulb of entry 5 in columns 40-44 of rows 10 and 120; entry 6 beside it.
  for (int y : {10, 120}) {
    for (int x = 40; x <= 44; ++x) surface_.memory()[static_cast<std::size_t>(y * surface_width + x)] = 5;
  }
  surface_.memory()[120 * surface_width + 45] = 6;
  // Many bytes were stored without a word to the surface; this single call, which names no range,
  // has the whole picture read again.
  surface_.memory_changed();
  surface_.screen().take();
  EXPECT_EQ(surface_.screen().row_marks().columns_holding(5), (PictureColumns{40, 44}));

  // Marks add up until they are taken. Entry 5 brings columns 40 to 44 and entry 6 column 45, so
  // one take returns 40 to 45.
  surface_.set_palette_register(5, {63, 63, 0});
  surface_.set_palette_register(6, {0, 63, 0});
  const PictureRowMarks::Marks marks = surface_.screen().take().marks;
  EXPECT_EQ(marks.rows, rows_of({10, 120}));
  EXPECT_EQ(marks.columns, (PictureColumns{40, 45})) << "both entries' columns, nothing else";

  // A later write within one row marks just the columns it wrote.
  put(200, 30, 5);
  // Looks at the marks without taking them, so the pixel's own mark has to be taken afterwards,
  // before the palette write is checked.
  EXPECT_EQ(surface_.screen().row_marks().marked_columns(), (PictureColumns{200, 200}));
  surface_.screen().take();
  surface_.set_palette_register(5, {1, 1, 1});
  // An entry has one span, not a list of columns: 40 to 44 and the new pixel at 200 give 40 to
  // 200, although nothing in between holds entry 5.
  EXPECT_EQ(surface_.screen().take().marks.columns, (PictureColumns{40, 200}))
      << "the span grows to the new pixel";
}

TEST_F(PictureRowMarksTest, BulbsApartStayApartAndMeetingOnesBecomeOneArea) {
  // Nine bulbs of three columns each, in the same rows, ten columns apart.
  for (int bulb = 0; bulb < 9; ++bulb) {
    for (int y = 100; y < 104; ++y) {
      for (int x = 10 + 30 * bulb; x < 13 + 30 * bulb; ++x) {
        surface_.memory()[static_cast<std::size_t>(y * surface_width + x)] =
            static_cast<std::uint8_t>(1 + bulb);
      }
    }
  }
  surface_.memory()[50 * surface_width + 43] = 10;  // entry 10 just right of entry 2's bulb
  surface_.memory_changed();
  surface_.screen().take();

  // Recolours the given entries, collects the areas this marks, then sets the colours back and
  // drops the marks of doing so. Each call thus starts from the same state, and the calls don't
  // depend on one another.
  const auto areas_after = [this](std::initializer_list<int> entries) {
    for (int entry : entries) surface_.set_palette_register(static_cast<std::uint8_t>(entry), {63, 0, 0});
    const PictureRowMarks::Marks marks = surface_.screen().take().marks;
    std::vector<std::pair<PictureColumns, PictureRows>> areas;
    for (const auto& area : marks.marked_areas()) areas.emplace_back(area.columns, area.rows);
    // The same colour again next time must count as a change.
    for (int entry : entries) surface_.set_palette_register(static_cast<std::uint8_t>(entry), {});
    surface_.screen().take();
    return areas;
  };
  using Areas = std::vector<std::pair<PictureColumns, PictureRows>>;
  const PictureRows bulb_rows = rows_of({100, 101, 102, 103});
  EXPECT_EQ(areas_after({1, 9}), (Areas{{{10, 12}, bulb_rows}, {{250, 252}, bulb_rows}}))
      << "two bulbs, two areas";
  // Areas join by their columns alone. Columns 40 to 42 and column 43 leave no gap, so they become
  // 40 to 43 with the rows of both, even though row 50 is far from rows 100 to 103.
  EXPECT_EQ(areas_after({2, 10, 3}), (Areas{{{40, 43}, bulb_rows | rows_of({50})}, {{70, 72}, bulb_rows}}))
      << "entry 10's column meets entry 2's: one area; entry 3 apart";
  const Areas all = areas_after({1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Nine separate spans are marked at once, and the result must come down to exactly the number of
  // areas there is room for.
  ASSERT_EQ(all.size(), PictureRowMarks::most_areas) << "no more areas than that";
  PictureColumns covered = PictureColumns::none();
  for (const auto& [columns, rows] : all) {
    covered.include(columns);
    // Joining bulbs must not add rows: they all stand in rows 100 to 103, so a joined area has
    // just those.
    EXPECT_EQ(rows, bulb_rows);
  }
  EXPECT_EQ(covered, (PictureColumns{10, 252})) << "every bulb inside some area";
}

TEST_F(PictureRowMarksTest, MemoryWritesMarkTheRowsTheyTouchAndNoneBeyondThePicture) {
  struct Case {
    const char* name;
    std::size_t offset, length;
    PictureRows marked;
  };
  // The end of a range is exclusive. Byte 320 * 10 + 300 = 3500 with length 40 ends at 3539, past
  // row 10's last byte 3519, so row 11 is marked as well. 960 bytes from the start of row 20 stop
  // just before row 23. Bytes behind the picture have no row, so a range that runs into them is
  // cut off, and an empty range marks nothing.
  const Case cases[] = {
      {"inside one row", 320 * 10 + 5, 100, rows_of({10})},
      {"across a row's end", 320 * 10 + 300, 40, rows_of({10, 11})},
      {"three whole rows", 320 * 20, 960, rows_of({20, 21, 22})},
      {"the last picture byte", visible_bytes - 1, 1, rows_of({199})},
      {"into the hidden bytes", visible_bytes - 1, 1000, rows_of({199})},
      {"only hidden bytes", visible_bytes, 1536, {}},
      {"nothing written", 320 * 5, 0, {}},
  };
  for (const Case& c : cases) {
    // No byte is changed here: reporting a range is enough to mark its rows, whether or not the
    // contents differ.
    surface_.memory_range_changed(c.offset, c.length);
    EXPECT_EQ(taken(), c.marked) << c.name;
  }
  surface_.memory_changed();
  EXPECT_EQ(taken(), every_picture_row()) << "a change not told more closely marks every row";
}

TEST(PictureRowMarksClearedTest, ClearingLearnsWhatReadingAClearedMemoryWould) {
  // Two marks that have seen the same picture; one then reads cleared memory
  // through, the other is told it was cleared.
  std::array<std::uint8_t, display_memory_size> memory{};
  // Spreads many different entries over the picture, so that the clearing below has old rows and
  // columns to forget for each of them.
  for (std::size_t i = 0; i < visible_bytes; i += 7) memory[i] = static_cast<std::uint8_t>(i % 251);
  PictureRowMarks read, told;
  for (PictureRowMarks* marks : {&read, &told}) {
    marks->memory_written(memory, 0, memory.size());
    marks->memory_written(memory, 320 * 7 + 3, 20);
    marks->take();
    // Leaves marks waiting in both objects. Clearing must therefore add to marks not yet taken, as
    // well as replace what is known about the entries.
    marks->palette_written(9);
  }
  memory.fill(0);
  read.memory_written(memory, 0, memory.size());
  // This call gets no memory to read; it has to arrive by itself at what the other object finds by
  // reading the zeros.
  told.memory_cleared();

  for (std::size_t entry = 0; entry < palette_entries; ++entry) {
    const auto e = static_cast<std::uint8_t>(entry);
    EXPECT_EQ(told.rows_holding(e), read.rows_holding(e)) << "entry " << entry;
    EXPECT_EQ(told.columns_holding(e), read.columns_holding(e)) << "entry " << entry;
  }
  // Both are taken once and kept, since a second take would find the marks gone.
  const PictureRowMarks::Marks told_marks = told.take(), read_marks = read.take();
  EXPECT_EQ(told_marks.rows, read_marks.rows);
  EXPECT_EQ(told_marks.columns, read_marks.columns);
  // Stops the test when the counts differ, because the loop below uses one count to index both
  // lists of areas.
  ASSERT_EQ(told_marks.area_count, read_marks.area_count);
  for (std::size_t k = 0; k < told_marks.area_count; ++k) {
    EXPECT_EQ(told_marks.areas[k].rows, read_marks.areas[k].rows) << "area " << k;
    EXPECT_EQ(told_marks.areas[k].columns, read_marks.areas[k].columns) << "area " << k;
  }
}

}  // namespace
}  // namespace brelvank::platform
