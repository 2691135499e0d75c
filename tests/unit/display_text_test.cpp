// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display/display.h"
#include "platform/memory/memory_graphics_surface.h"
#include "platform/memory/memory_text_console.h"
#include "services/error_code.h"
#include "tests/raised_by.h"

namespace brelvank {
namespace {

// Row r of the text memory as characters.
std::string memory_row(const DisplayState& state, int row) {
  // Rows and columns count from 1, so the loop includes text_columns itself, and the result is 40
  // or 80 characters long depending on the current width.
  std::string text;
  for (int column = 1; column <= state.text_columns; ++column) {
    text.push_back(static_cast<char>(state.cell(row, column).character));
  }
  return text;
}

std::string padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

const std::string blank_row = padded("");

class DisplayText : public testing::Test {
 protected:
  // The error report's screen: the text screen, then 80 columns.
  void report_screen() {
    display.take_over_start_screen();
    display.set_text_screen();
    // Coming from the start-up screen the text screen already has 80 columns, so this sets no
    // further mode, and the tests that count mode sets on the console start from 1.
    display.set_text_width(80, -1);
  }
  // Each row is checked twice, in the display's own text memory and on the console, since both
  // must hold the same text.
  void expect_row(int row, const std::string& text, const char* name = "") {
    EXPECT_EQ(memory_row(display.state(), row), padded(text)) << name << " memory row " << row;
    EXPECT_EQ(console.row(row), padded(text)) << name << " shown row " << row;
  }
  // Column 81 on an 80-column screen is a valid position: it means that the row is full and the
  // wrap still pending.
  void expect_cursor(int row, int column, const char* name = "") {
    EXPECT_EQ(display.state().cursor_row, row) << name;
    EXPECT_EQ(display.state().cursor_column, column) << name;
  }

  platform::MemoryGraphicsSurface graphics;
  platform::MemoryTextConsole console;
  PrinterEcho echo;
  Display display{graphics, console, echo};
};

TEST_F(DisplayText, ErrorLineIsTenCharactersWithTheCursorOnTheNextRow) {
  report_screen();
  display.print_text("Error:");
  display.print_number_line(53);
  expect_row(1, "Error: 53 ");
  expect_row(2, "");
  expect_cursor(2, 1);
  EXPECT_EQ(display.state().cell(1, 1).attribute, 0x07);
  EXPECT_FALSE(display.state().cursor_visible);
}

TEST_F(DisplayText, NumberForm) {
  struct Case {
    std::int16_t value;
    const char* form;
  };
  const Case cases[] = {{-1, "-1 "}, {0, " 0 "}, {53, " 53 "}, {-32768, "-32768 "}, {32767, " 32767 "}};
  report_screen();
  int row = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(number_form(c.value), c.form) << c.value;
    display.print_number_line(c.value);
    expect_row(row++, c.form, c.form);
  }
}

TEST_F(DisplayText, LineEnds) {
  report_screen();
  display.print_line("");
  expect_row(1, "");
  expect_cursor(2, 1, "the empty line");

  // A full row leaves a pending wrap that the line end consumes.
  const std::string full(80, '#');
  display.print_line(full);
  // The full row 2 leaves the cursor at column 81, and its line end moves it to row 3. If the row
  // wrapped at once and the line end then moved on again, this text would land on row 4.
  display.print_line("next");
  expect_row(2, full);
  expect_row(3, "next");
  expect_cursor(4, 1, "after the full row");

  // Without a line end the next character wraps first.
  display.print_text(full);
  expect_cursor(4, 81, "pending wrap");
  display.print_text("!");
  expect_row(5, "!");
  expect_cursor(5, 2, "after the wrap");
}

TEST_F(DisplayText, FitRuleAtColumn78) {
  struct Case {
    const char* text;
    int row;
    int column;
    int cursor_column;
  };
  // The 77 dots leave columns 78 to 80 free. Five characters do not fit and start whole on row 2;
  // three fill the row exactly and leave the wrap pending; an empty text moves nothing.
  const Case cases[] = {
      {"12345", 2, 1, 6},
      {"123", 1, 78, 81},
      {"", 1, 78, 78},
  };
  for (const Case& c : cases) {
    platform::MemoryTextConsole terminal;
    Display screen{graphics, terminal, echo};
    screen.take_over_start_screen();
    screen.set_text_screen();
    screen.print_text(std::string(77, '.'));
    ASSERT_EQ(screen.state().cursor_column, 78);
    screen.print_text(c.text);
    const std::string shown = terminal.row(c.row).substr(static_cast<std::size_t>(c.column - 1), 5);
    EXPECT_EQ(shown.substr(0, std::string(c.text).size()), c.text) << c.text;
    EXPECT_EQ(screen.state().cursor_row, c.row) << c.text;
    EXPECT_EQ(screen.state().cursor_column, c.cursor_column) << c.text;
  }
}

TEST_F(DisplayText, PrintAreaScrollsAndTheFunctionKeyLineStaysBlank) {
  report_screen();
  for (int line = 1; line <= 23; ++line) display.print_line("line " + std::to_string(line));
  expect_cursor(24, 1, "after 23 lines");
  expect_row(1, "line 1");

  display.print_line("line 24");
  expect_cursor(24, 1, "after the scroll");
  for (int row = 1; row <= 23; ++row) expect_row(row, "line " + std::to_string(row + 1));
  expect_row(24, "");
  expect_row(25, "");
}

TEST_F(DisplayText, RedirectedOutputGoesToStandardOutputAndNothingToTheScreen) {
  // Must come before report_screen, which would otherwise set a text mode on the console; the
  // count of mode sets is expected to stay 0.
  console.set_output_is_screen(false);
  report_screen();
  display.print_text("Error:");
  display.print_number_line(53);
  // The fit rule counts the output's own columns.
  display.print_text(std::string(77, '.'));
  // Three columns are left after the dots, so these five characters go onto a new line, with a CR
  // LF written before them.
  display.print_text("12345");
  display.print_line("");
  EXPECT_EQ(console.output(), "Error: 53 \r\n" + std::string(77, '.') + "\r\n12345\r\n");
  EXPECT_EQ(console.mode_sets(), 0);
  EXPECT_EQ(memory_row(display.state(), 1), blank_row);
  expect_cursor(1, 1);
}

TEST_F(DisplayText, PrinterEchoRepeatsTheTextWithCrLf) {
  report_screen();
  // The display follows this switch as it prints, so the echo can change between two calls; text
  // printed after it goes off reaches the screen but not the printer.
  echo.on = true;
  display.print_text("Error:");
  display.print_number_line(53);
  echo.on = false;
  display.print_line("not echoed");
  EXPECT_EQ(console.printer(), "Error: 53 \r\n");
  expect_row(1, "Error: 53 ");
  expect_row(2, "not echoed");
  EXPECT_EQ(console.output(), "");
}

TEST_F(DisplayText, TextScreenFromTheGraphicsScreen) {
  display.take_over_start_screen();
  display.set_graphics_screen();
  display.set_text_screen();
  EXPECT_FALSE(graphics.is_open());
  EXPECT_EQ(display.state().screen_mode, ScreenMode::text);
  EXPECT_EQ(display.state().bios_video_mode, 0x00);
  EXPECT_EQ(console.columns(), 40);
  EXPECT_EQ(console.rows(), 25);
  // expect_row pads to 80 columns, so the 40-column row is compared directly here.
  EXPECT_EQ(console.row(1), padded("", 40));
  expect_cursor(1, 1, "40 columns");

  display.set_text_width(80, -1);
  EXPECT_EQ(display.state().bios_video_mode, 0x02);
  EXPECT_EQ(display.state().text_columns, 80);
  EXPECT_EQ(console.columns(), 80);
  // One mode set for the 40-column text screen and one for the change to 80; the graphics screen
  // adds none to the console's count.
  EXPECT_EQ(console.mode_sets(), 2);
  expect_row(1, "");
  expect_row(25, "");
  expect_cursor(1, 1, "80 columns");
}

TEST_F(DisplayText, TextScreenFromTheStartUpScreen) {
  display.take_over_start_screen();
  EXPECT_EQ(display.state().bios_video_mode, 0x03);
  EXPECT_EQ(display.state().colour_switch, 1);
  EXPECT_FALSE(display.used());

  // The width stays at 80 columns, yet this does set a mode: it goes from 0x03 to 0x02, and the
  // colour switch from 1 to 0.
  display.set_text_screen();
  EXPECT_EQ(display.state().bios_video_mode, 0x02);
  EXPECT_EQ(display.state().colour_switch, 0);
  EXPECT_EQ(console.mode_sets(), 1);
  display.print_line("stays");
  display.set_text_width(80, -1);
  display.set_text_screen();
  EXPECT_EQ(console.mode_sets(), 1) << "same width, same mode: nothing set again";
  expect_row(1, "stays");
  expect_cursor(2, 1);
}

TEST_F(DisplayText, PrintingOnTheStartUpScreenFirstMakesItTheBlankGrid) {
  display.take_over_start_screen();
  display.print_line("on the start-up screen");
  // No call has chosen a screen yet, so the print itself brings about the mode set, and its text
  // starts on row 1.
  EXPECT_EQ(console.mode_sets(), 1);
  EXPECT_EQ(console.columns(), 80);
  expect_row(1, "on the start-up screen");
  expect_cursor(2, 1);
}

TEST_F(DisplayText, ClearScreenBlanksTheTextScreen) {
  report_screen();
  display.print_line("gone");
  display.print_text("also gone");
  display.clear_screen();
  expect_row(1, "");
  expect_row(2, "");
  expect_cursor(1, 1);
}

TEST_F(DisplayText, RefusedWidthsRaise5WithTheScreenUnchanged) {
  struct Case {
    std::int16_t columns;
    std::int16_t rows;
  };
  // The last two pairs have widths that the text screen accepts, so there it is the row count that
  // is refused.
  const Case cases[] = {{100, -1}, {0, -1}, {41, -1}, {256, -1}, {-2, -1}, {80, 43}, {40, 256}};
  report_screen();
  display.print_line("kept");
  for (const Case& c : cases) {
    EXPECT_EQ(raised_by([&] { display.set_text_width(c.columns, c.rows); }), error::illegal_function_call)
        << c.columns << " x " << c.rows;
    EXPECT_EQ(display.state().text_columns, 80);
    EXPECT_EQ(console.mode_sets(), 1);
    expect_row(1, "kept");
  }

  display.set_graphics_screen();
  // A width of 80 is accepted on the text screen, so only the graphics screen can be the reason
  // for the error here.
  EXPECT_EQ(raised_by([&] { display.set_text_width(80, -1); }), error::illegal_function_call)
      << "no text width on the graphics screen";
  EXPECT_TRUE(graphics.is_open());
}

TEST_F(DisplayText, StartScreenBackKeepsWhatWasPrinted) {
  report_screen();
  display.print_text("Error:");
  display.print_number_line(53);
  display.restore_start_screen();
  EXPECT_EQ(console.give_backs(), 1);
  EXPECT_EQ(console.mode_sets(), 1) << "no mode set, so nothing is cleared";
  expect_row(1, "Error: 53 ");
  EXPECT_EQ(display.state().bios_video_mode, 0x03);
  EXPECT_EQ(display.state().colour_switch, 1);
  EXPECT_TRUE(display.state().cursor_visible);
}

TEST_F(DisplayText, StartScreenBackAfterTheShowClosesTheWindowAndSetsNoTextMode) {
  display.take_over_start_screen();
  display.set_graphics_screen();
  display.restore_start_screen();
  EXPECT_FALSE(graphics.is_open());
  EXPECT_EQ(console.mode_sets(), 0);
  EXPECT_EQ(display.state().screen_mode, ScreenMode::text);
  // The graphics screen counts 40 text columns, so the start-up screen's 80 have to be put back.
  EXPECT_EQ(display.state().text_columns, 80);
}

}  // namespace
}  // namespace brelvank
