// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/indexed_screen.h"

namespace brelvank::platform {

void IndexedScreen::clear() {
  memory_.fill(0);
  row_marks_.memory_cleared();
  // Makes the next take() return whole_picture(), whichever rows are marked.
  all_changed_ = true;
}

bool IndexedScreen::set_palette_register(std::uint8_t index, PaletteRegister colour) {
  if (palette_[index] == colour) return false;
  palette_[index] = colour;
  // Records a write, not a lasting difference: an entry going red, blue, red between two takes
  // stays set here, and the comparison with shown_palette_ drops it.
  entries_written_.set(index);
  return true;
}

bool IndexedScreen::changed() const {
  if (all_changed_ || row_marks_.marked().any()) return true;
  if (entries_written_.none()) return false;
  for (std::size_t entry = 0; entry < palette_entries; ++entry) {
    // A new colour that no row holds can't be seen, so it doesn't count as a change; its bit stays
    // set for take().
    if (entries_written_.test(entry) && palette_[entry] != shown_palette_[entry] &&
        row_marks_.rows_holding(static_cast<std::uint8_t>(entry)).any()) {
      return true;
    }
  }
  return false;
}

IndexedScreen::Changes IndexedScreen::take() {
  Changes changes;
  for (std::size_t entry = 0; entry < palette_entries && entries_written_.any(); ++entry) {
    if (!entries_written_.test(entry)) continue;
    entries_written_.reset(entry);
    if (palette_[entry] == shown_palette_[entry]) continue;
    shown_palette_[entry] = palette_[entry];
    changes.colours.set(entry);
    // Runs before row_marks_.take(), so that rows marked for the new colour belong to this
    // present.
    row_marks_.palette_written(static_cast<std::uint8_t>(entry));
  }
  // Taken even when whole_picture() replaces the result, so these marks aren't left for the next
  // present.
  changes.marks = row_marks_.take();
  if (all_changed_) {
    changes.marks = whole_picture();
    all_changed_ = false;
  }
  return changes;
}

void IndexedScreen::follow_colours(PixelTable& table, const Changes& changes,
                                   std::uint32_t (*pixel_of)(PaletteRegister)) const {
  if (changes.colours.none()) return;
  for (std::size_t entry = 0; entry < palette_entries; ++entry) {
    // Reads palette_, not shown_palette_: a palette write between take() and this call would
    // already reach the table.
    if (changes.colours.test(entry)) table[entry] = pixel_of(palette_[entry]);
  }
}

PictureRowMarks::Marks IndexedScreen::whole_picture() {
  PictureRowMarks::Marks marks;
  marks.rows = every_picture_row();
  marks.columns = {};
  marks.areas[0] = {marks.rows, marks.columns};
  marks.area_count = 1;
  return marks;
}

}  // namespace brelvank::platform
