// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/text_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace brelvank::platform {
namespace {

// Checks a TextGrid, whose rows and columns count from 1 and which has no cells until set_mode()
// is called. write() fills a row through put(), and row_text() reads one back as a string, with a
// zero byte shown as '0' so that it differs from a space. The tests cover the size limits, writes
// outside the grid, scrolling and the search for the lowest row with text.
std::string row_text(const TextGrid& grid, int row) {
  std::string text;
  for (int column = 1; column <= grid.columns(); ++column) {
    const std::uint8_t c = grid.cell(row, column).character;
    text.push_back(c == 0 ? '0' : static_cast<char>(c));
  }
  return text;
}

// Starts at column 1 and ignores the result of put(), so text wider than the grid is cut without a
// failure. The length comes from the string, so zero bytes are written too.
void write(TextGrid& grid, int row, const std::string& text, std::uint8_t attribute = 0x07) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    grid.put(row, static_cast<int>(i) + 1, {static_cast<std::uint8_t>(text[i]), attribute});
  }
}

TEST(TextGrid, AModeSetMakesABlankGridOfAtMostTheLargestSize) {
  // Each side is held to 1 to 255 on its own: 0 by -3 becomes 1 by 1, and 1000 by 256 becomes 255
  // by 255.
  const struct {
    int columns, rows, shown_columns, shown_rows;
  } cases[] = {{80, 25, 80, 25}, {40, 25, 40, 25}, {0, -3, 1, 1}, {1000, 256, 255, 255}};
  for (const auto& c : cases) {
    TextGrid grid;
    grid.put(1, 1, {'x', 0x1F});
    grid.set_mode(c.columns, c.rows);
    ASSERT_EQ(grid.columns(), c.shown_columns) << c.columns;
    ASSERT_EQ(grid.rows(), c.shown_rows) << c.rows;
    EXPECT_EQ(grid.cell(1, 1), (GridCell{' ', 0x07})) << c.columns;
    EXPECT_EQ(grid.cell(c.shown_rows, c.shown_columns), (GridCell{' ', 0x07})) << c.columns;
  }
}

TEST(TextGrid, CellsOutsideTheGridAreNotWritten) {
  TextGrid grid;
  EXPECT_FALSE(grid.put(1, 1, {'x', 0x07})) << "no grid before a mode set";
  grid.set_mode(4, 3);
  // Pairs are row, then column, in a grid of 3 rows and 4 columns: {4, 1} is one row too low and
  // {1, 5} one column too far right.
  const std::pair<int, int> outside[] = {{0, 1}, {1, 0}, {4, 1}, {1, 5}, {-1, -1}};
  for (const auto& [row, column] : outside) {
    EXPECT_FALSE(grid.put(row, column, {'x', 0x07})) << row << "," << column;
  }
  EXPECT_TRUE(grid.put(3, 4, {'y', 0x4E}));
  EXPECT_EQ(grid.cell(3, 4), (GridCell{'y', 0x4E}));
  // Also shows that a refused write landed nowhere else, such as {1, 5} spilling into the start of
  // row 2.
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(row_text(grid, row), row == 3 ? "   y" : "    ");
}

TEST(TextGrid, AScrollMovesTheRowsInTheGridAndBlanksTheBottomOneInItsAttribute) {
  const struct {
    const char* name;
    int top, bottom;
    // The span scroll_up() returns: -5 to 9 comes back as 1 to 4, while 3 to 2 comes back as it
    // is, counts as empty and moves nothing.
    int scrolled_top, scrolled_bottom;
    const char* rows[4];
  } cases[] = {
      {"the whole grid", 1, 4, 1, 4, {"bbb", "ccc", "ddd", "   "}},
      {"rows 2 to 3", 2, 3, 2, 3, {"aaa", "ccc", "   ", "ddd"}},
      {"one row", 4, 4, 4, 4, {"aaa", "bbb", "ccc", "   "}},
      {"beyond both ends, cut to the grid", -5, 9, 1, 4, {"bbb", "ccc", "ddd", "   "}},
      {"top below bottom", 3, 2, 3, 2, {"aaa", "bbb", "ccc", "ddd"}},
  };
  for (const auto& c : cases) {
    TextGrid grid;
    grid.set_mode(3, 4);
    for (int row = 1; row <= 4; ++row) write(grid, row, std::string(3, static_cast<char>('a' + row - 1)));
    const TextGrid::RowSpan scrolled = grid.scroll_up(c.top, c.bottom, 0x17);
    EXPECT_EQ(scrolled.top, c.scrolled_top) << c.name;
    EXPECT_EQ(scrolled.bottom, c.scrolled_bottom) << c.name;
    for (int row = 1; row <= 4; ++row)
      EXPECT_EQ(row_text(grid, row), c.rows[row - 1]) << c.name << " row " << row;
    if (!scrolled.empty()) {
      // The rows were written in 0x07, so 0x17 can only come from the blanking.
      EXPECT_EQ(grid.cell(scrolled.bottom, 1).attribute, 0x17) << c.name;
    }
  }
}

TEST(TextGrid, TheLowestTextRowPassesOverSpacesZerosAndRowsBeyondTheLastAsked) {
  TextGrid grid;
  EXPECT_EQ(grid.lowest_text_row(25), 0) << "no grid";
  grid.set_mode(10, 6);
  EXPECT_EQ(grid.lowest_text_row(6), 0) << "blank";
  write(grid, 2, "hello");
  // The length 4 is needed, as the string would otherwise end at the first zero byte.
  write(grid, 4, std::string("\0\0 \0", 4), 0x70);
  EXPECT_EQ(grid.lowest_text_row(6), 2) << "zeros and spaces in any colour are blanks";
  write(grid, 5, "    .");
  EXPECT_EQ(grid.lowest_text_row(6), 5);
  EXPECT_EQ(grid.lowest_text_row(4), 2) << "only the first 4 rows";
  EXPECT_EQ(grid.lowest_text_row(99), 5);
}

}  // namespace
}  // namespace brelvank::platform
