// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/console_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace brelvank::platform {
namespace {

// A console over nothing but its grid, as the window's and the page's are
// where they show it.
class GridConsole final : public TextConsole {
 public:
  bool output_is_screen() const override { return true; }
  // The reset makes the text look for its starting row again on the new grid; without it the next
  // byte would go on from a place on the old one.
  void set_mode(int columns, int rows) override {
    grid.set_mode(columns, rows);
    text.reset();
    shown = true;
  }
  void put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) override {
    grid.put(row, column, {character, attribute});
  }
  void scroll_up(int top, int bottom, std::uint8_t attribute) override {
    grid.scroll_up(top, bottom, attribute);
  }
  void write_output(std::uint8_t) override {}
  void write_printer(std::uint8_t) override {}
  // A false shown says that the grid is out of view; the tests then expect text that is starting
  // to set the 80 by 25 grid first.
  void write_console(std::uint8_t byte) override { text.write(byte, shown); }
  void give_back() override {}

  TextGrid grid;
  bool shown = false;
  // Must stay below grid: members are built in the order of declaration, and this one is handed
  // the grid.
  ConsoleText text{*this, grid};
};

void type(TextConsole& console, const std::string& bytes) {
  for (const char c : bytes) console.write_console(static_cast<std::uint8_t>(c));
}

// Goes to the cells directly and so stands for the program's own screen text, which the console
// text must find and stay below. Columns count from 1.
void put_text(GridConsole& console, int row, const std::string& text, std::uint8_t attribute = 0x07) {
  for (std::size_t i = 0; i < text.size(); ++i)
    console.put_cell(row, static_cast<int>(i) + 1, static_cast<std::uint8_t>(text[i]), attribute);
}

// Each row with text on it, its trailing blanks left off.
std::map<int, std::string> text_rows(const TextGrid& grid) {
  std::map<int, std::string> rows;
  for (int row = 1; row <= grid.rows(); ++row) {
    std::string text;
    for (int column = 1; column <= grid.columns(); ++column)
      text.push_back(static_cast<char>(grid.cell(row, column).character));
    // On a blank row nothing is found, npos + 1 wraps to 0 and the whole text is erased, so the
    // row is left out of the map. Only spaces count as blank.
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) rows[row] = text;
  }
  return rows;
}

// Exactly one full row each, so that one byte more has to wrap.
const std::string a80(80, 'a');
const std::string b40(40, 'b');

TEST(ConsoleText, BytesGoBelowTheLastTextWrapScrollAndFollowCarriageReturnsAndLineFeeds) {
  // The last case traced: "two" is on row 2, so a goes on row 3. The first line feed scrolls, and
  // b goes in column 2 of row 3. The second scrolls "two" off the top, leaving a on row 1 and b on
  // row 2, and c lands in column 3 of row 3.
  const struct {
    const char* name;
    int columns, rows;  // the mode set before, none when 0
    std::map<int, std::string> before;
    std::string bytes;
    int grid_columns, grid_rows;
    std::map<int, std::string> after;
    // One past the last column means a full row whose wrap is still to come. After 80 bytes it is
    // 81; a line end then leads to row 2 with no blank line between, and any other byte wraps
    // first.
    int row, column;  // where the next byte goes
  } cases[] = {
      {"a run that never set a mode gets the start-up grid", 0, 0, {}, "Hi", 80, 25, {{1, "Hi"}}, 1, 3},
      {"a blank grid starts at the top", 40, 25, {}, "Hi", 40, 25, {{1, "Hi"}}, 1, 3},
      {"below the last text, past blank rows above it",
       80,
       25,
       {{1, "one"}, {3, "three"}},
       "ab",
       80,
       25,
       {{1, "one"}, {3, "three"}, {4, "ab"}},
       4,
       3},
      {"a carriage return goes back to the line's start", 80, 25, {}, "abc\rX", 80, 25, {{1, "Xbc"}}, 1, 2},
      {"a line feed goes down, keeping the column",
       80,
       25,
       {},
       "ab\ncd",
       80,
       25,
       {{1, "ab"}, {2, "  cd"}},
       2,
       5},
      {"a line end", 80, 25, {}, "ab\r\ncd\r\n", 80, 25, {{1, "ab"}, {2, "cd"}}, 3, 1},
      {"column 80 filled, the next byte waits for its line", 80, 25, {}, a80, 80, 25, {{1, a80}}, 1, 81},
      {"a byte past column 80 goes on the next line",
       80,
       25,
       {},
       a80 + "z",
       80,
       25,
       {{1, a80}, {2, "z"}},
       2,
       2},
      {"a full line and its line end leave no blank line",
       80,
       25,
       {},
       a80 + "\r\nz",
       80,
       25,
       {{1, a80}, {2, "z"}},
       2,
       2},
      {"a 40-column grid wraps at 40", 40, 25, {}, b40 + "z", 40, 25, {{1, b40}, {2, "z"}}, 2, 2},
      {"text on row 25 scrolls the grid up to start",
       80,
       25,
       {{1, "top"}, {25, "last"}},
       "x",
       80,
       25,
       {{24, "last"}, {25, "x"}},
       25,
       2},
      {"a line feed on row 25 scrolls",
       80,
       25,
       {{24, "near"}},
       "a\r\nb",
       80,
       25,
       {{23, "near"}, {24, "a"}, {25, "b"}},
       25,
       2},
      {"a wrap on row 25 scrolls",
       80,
       25,
       {{25, "end"}},
       a80 + "z",
       80,
       25,
       {{23, "end"}, {24, a80}, {25, "z"}},
       25,
       2},
      {"a grid of 3 rows scrolls at row 3",
       10,
       3,
       {{2, "two"}},
       "a\nb\nc",
       10,
       3,
       {{1, "a"}, {2, " b"}, {3, "  c"}},
       3,
       4},
  };
  for (const auto& c : cases) {
    GridConsole console;
    // Without this call the grid has no mode and shown stays false, so the first byte has to bring
    // the start-up grid itself.
    if (c.columns != 0) console.set_mode(c.columns, c.rows);
    // Has to come after the mode set and before the first byte, which picks its row from the text
    // it finds.
    for (const auto& [row, text] : c.before) put_text(console, row, text);
    type(console, c.bytes);
    EXPECT_EQ(console.grid.columns(), c.grid_columns) << c.name;
    EXPECT_EQ(console.grid.rows(), c.grid_rows) << c.name;
    // Comparing whole maps also catches text on a row that should be blank.
    EXPECT_EQ(text_rows(console.grid), c.after) << c.name;
    EXPECT_EQ(console.text.row(), c.row) << c.name;
    EXPECT_EQ(console.text.column(), c.column) << c.name;
  }
}

TEST(ConsoleText, TheTextIsLightGreyOnBlackAndSoIsTheRowAScrollBringsIn) {
  GridConsole console;
  console.set_mode(4, 2);
  // Coloured blanks in all the cells let the attributes show which cells were moved, brought in or
  // written.
  for (int row = 1; row <= 2; ++row) put_text(console, row, "    ", 0x1F);
  put_text(console, 2, "xy", 0x1F);
  // Row 2 is the last and holds text, so the first byte scrolls: "xy" moves to row 1 with its
  // colours. Only columns 1 and 2 of the new row are written, so columns 3 and 4 show the
  // attribute of the scroll itself.
  type(console, "ab");
  EXPECT_EQ(text_rows(console.grid), (std::map<int, std::string>{{1, "xy"}, {2, "ab"}}));
  for (int column = 1; column <= 4; ++column) {
    EXPECT_EQ(console.grid.cell(1, column).attribute, 0x1F) << column;
    EXPECT_EQ(console.grid.cell(2, column).attribute, 0x07) << column;
  }
}

TEST(ConsoleText, AModeSetStartsTheTextAgainOnTheNewGrid) {
  GridConsole console;
  type(console, "first\r\n");
  console.set_mode(40, 25);
  // Row 0 means that no place is chosen yet; the next byte chooses it. The line end after "first"
  // had left the text on row 2, yet "second" must start on row 1.
  EXPECT_EQ(console.text.row(), 0);
  type(console, "second");
  EXPECT_EQ(text_rows(console.grid), (std::map<int, std::string>{{1, "second"}}));

  // The program's own text after the mode set comes first.
  console.set_mode(40, 25);
  put_text(console, 5, "READY");
  type(console, "third");
  EXPECT_EQ(text_rows(console.grid), (std::map<int, std::string>{{5, "READY"}, {6, "third"}}));
}

TEST(ConsoleText, AConsoleNotShowingItsGridGetsTheStartUpGrid) {
  GridConsole console;
  console.set_mode(40, 10);
  put_text(console, 3, "gone");
  // Set by hand, as if something else had taken the screen since the mode set.
  console.shown = false;
  // The size and the missing "gone" show that a new mode was set, not that the old grid was used
  // further. That set_mode also turns shown on again.
  type(console, "x");
  EXPECT_EQ(console.grid.columns(), 80);
  EXPECT_EQ(console.grid.rows(), 25);
  EXPECT_EQ(text_rows(console.grid), (std::map<int, std::string>{{1, "x"}}));
  // Only once: the rest of the text follows on the same grid.
  console.shown = false;
  // The text has already started, so y must follow x on row 1; another mode set here would have
  // wiped the x.
  type(console, "y");
  EXPECT_EQ(text_rows(console.grid), (std::map<int, std::string>{{1, "xy"}}));
}

}  // namespace
}  // namespace brelvank::platform
