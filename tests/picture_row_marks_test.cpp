/*
 * Drives a MemoryGraphicsSurface and checks which picture rows it marks as changed. Bytes go into
 * its memory and are announced by range, palette registers are set, and after each step the marks
 * are taken and compared with the expected set of rows. Taking also clears them, so a step sees no
 * marks from the one before. The palette steps must keep their order, since they rest on the
 * pixels and colours that earlier ones left behind.
 */
#include "platform/picture_row_marks.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/memory/memory_graphics_surface.h"

namespace brelvank::platform {
namespace {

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
    surface_.row_marks().take();
  }
  // Writes one pixel and says which byte changed.
  void put(int x, int y, std::uint8_t entry) {
    const auto offset = static_cast<std::size_t>(y * surface_width + x);
    surface_.memory()[offset] = entry;
    surface_.memory_range_changed(offset, 1);
  }
  PictureRows taken() { return surface_.row_marks().take(); }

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
  };
  // The order matters: the third step repeats the colour the second one gave entry 9, so it
  // expects no marks.
  const Step steps[] = {
      {"entry 5: its two rows", 5, {63, 0, 0}, rows_of({3, 50})},
      {"entry 9: its two rows", 9, {0, 63, 0}, rows_of({50, 199})},
      {"the colour an entry already has: nothing", 9, {0, 63, 0}, {}},
      {"an entry no pixel holds: nothing", 77, {1, 2, 3}, {}},
      {"entry 0 fills the rest of the cleared picture", 0, {0, 0, 1}, every_picture_row()},
  };
  for (const Step& s : steps) {
    surface_.set_palette_register(s.entry, s.colour);
    EXPECT_EQ(taken(), s.marked) << s.name;
  }

  // Rewriting a row tells it again which entries it holds.
  put(0, 3, 9);
  // Row 3's only pixel of entry 5 has just been overwritten with 9, so entry 5 is now in rows 50
  // and 120.
  put(10, 120, 5);
  EXPECT_EQ(taken(), rows_of({3, 120}));
  surface_.set_palette_register(5, {1, 1, 1});
  EXPECT_EQ(taken(), rows_of({50, 120})) << "row 3 no longer holds entry 5";
  surface_.set_palette_register(9, {2, 2, 2});
  EXPECT_EQ(taken(), rows_of({3, 50, 199}));
}

TEST_F(PictureRowMarksTest, MemoryWritesMarkTheRowsTheyTouchAndNoneBeyondThePicture) {
  struct Case {
    const char* name;
    std::size_t offset, length;
    PictureRows marked;
  };
  // Only ranges are announced here, no byte is written. The second case starts at 3500 and covers
  // 40 bytes to 3539, and row 11 begins at 3520, so both rows are marked.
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
    surface_.memory_range_changed(c.offset, c.length);
    EXPECT_EQ(taken(), c.marked) << c.name;
  }
  surface_.memory_changed();
  EXPECT_EQ(taken(), every_picture_row()) << "a change not told more closely marks every row";
}

}  // namespace
}  // namespace brelvank::platform
