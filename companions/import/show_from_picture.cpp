// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/import/show_from_picture.h"

#include <algorithm>

#include "companions/import/light_markers.h"
#include "companions/import/quantise.h"
#include "companions/import/screen_fit.h"
#include "companions/shared/show_lights.h"
#include "companions/shared/tool_errors.h"
#include "display/default_palette.h"

namespace brelvank::tools {

namespace {

// Makes the show in one of two ways. An indexed picture of screen size passes its indices and
// palette through; any other picture is fitted, reduced to the entries that are not lights, and
// has its lights painted over it. Both ways finish with listed_entries, which looks at the pixels
// to see which entries are in use, so the pixels must be final by then.
constexpr int screen_width = platform::surface_width;
constexpr int screen_height = platform::surface_height;
constexpr std::size_t lights = light_entries.size();

using EntryFlags = std::array<bool, platform::palette_entries>;

// Positions count from 0 in lighting order. They are written either as the light numbers users see
// or as palette entries: positions 0 and 8 give "1, 9" or "2, 254".
std::string entry_list(const std::vector<int>& positions, bool as_entries) {
  std::string text;
  for (int p : positions) {
    if (!text.empty()) text += ", ";
    text += std::to_string(as_entries ? light_entries[static_cast<std::size_t>(p)] : p + 1);
  }
  return text;
}

// A note for the lights that no pixel shows.
void note_dark_lights(const ScreenPixels& pixels, const std::string& name, std::vector<std::string>& notes) {
  std::vector<int> unused;
  for (std::size_t p = 0; p < lights; ++p) {
    if (std::find(pixels.begin(), pixels.end(), light_entries[p]) == pixels.end())
      unused.push_back(static_cast<int>(p));
  }
  // The wording depends on how many lights are missing: all, one or several. When none is missing
  // no note is added.
  if (unused.size() == lights) {
    notes.push_back(name + ": no pixel is a light, so the show will run its lights over nothing");
  } else if (unused.size() == 1) {
    notes.push_back(name + ": no pixel is light " + entry_list(unused, false) + " (entry " +
                    entry_list(unused, true) + ")");
  } else if (!unused.empty()) {
    notes.push_back(name + ": no pixel is one of lights " + entry_list(unused, false) + " (entries " +
                    entry_list(unused, true) + ")");
  }
}

ShowMade take_indexed(const PictureIn& picture, bool keep_light_colours) {
  ShowMade made;
  // The caller has checked the size, so the indices fill the screen exactly; the copy itself
  // checks no bounds.
  std::copy(picture.png.indices.begin(), picture.png.indices.end(), made.pixels.begin());
  ScreenPalette palette{};
  EntryFlags has_colour{};
  // The show has no transparency: an entry is seen over black, as the
  // pixels of a fitted picture are.
  for (std::size_t e = 0; e < picture.png.palette.size() && e < palette.size(); ++e) {
    // A PNG may give opacity for only the first entries of its palette; the others are opaque.
    const std::uint8_t alpha = e < picture.png.palette_alpha.size() ? picture.png.palette_alpha[e] : 255;
    palette[e] = six_bit_colour(over_black(picture.png.palette[e], alpha));
    // Tells an entry the file defines from one that is black merely because it was never set,
    // which the list must not mistake for a chosen colour.
    has_colour[e] = true;
  }
  if (!keep_light_colours) {
    // Comes after the conversion above, so that it overrides the file's own colours for the
    // lights.
    for (std::uint8_t e : light_entries) palette[e] = {};
  }
  made.list = listed_entries(made.pixels, palette, has_colour);
  note_dark_lights(made.pixels, picture.name, made.notes);
  return made;
}

ShowMade take_fitted(const PictureIn& picture, const PictureIn* mask, bool keep_light_colours) {
  ShowMade made;
  const Image fitted = fit_picture(picture.png);
  // Starting with no lights lets the steps below run the same way with or without a mask.
  std::vector<int> light_of(fitted.pixels.size(), no_light);
  if (mask) {
    // The fitted area follows from the size, so a mask of another shape would be placed
    // differently and its marks would miss their pixels.
    if (mask->png.width != picture.png.width || mask->png.height != picture.png.height) {
      throw FileProblem(mask->name + ": the mask is " + std::to_string(mask->png.width) + "x" +
                        std::to_string(mask->png.height) + " pixels, the picture " +
                        std::to_string(picture.png.width) + "x" + std::to_string(picture.png.height) +
                        "; they must be the same size");
    }
    light_of = fit_lights(mask->png);
    // Marker colours are matched exactly, so a mask painted in nearly the right colours ends here
    // too.
    if (std::all_of(light_of.begin(), light_of.end(), [](int l) { return l == no_light; })) {
      throw FileProblem(mask->name +
                        ": no pixel has one of the nine marker colours of the lights (brelvank-import --help "
                        "lists them)");
    }
  } else {
    made.notes.push_back(picture.name + ": no --lights mask given, so the show has no lights");
  }

  // The entries that are not lights, in ascending order, for the picture's colours.
  std::vector<std::uint8_t> free_entries;
  for (int e = 0; e < static_cast<int>(platform::palette_entries); ++e) {
    if (!is_light_entry(static_cast<std::uint8_t>(e))) free_entries.push_back(static_cast<std::uint8_t>(e));
  }
  std::vector<std::uint8_t> importance(light_of.size());
  // Pixels that a light will cover get 0, so that none of the free entries is spent on colours
  // nobody will see.
  for (std::size_t i = 0; i < light_of.size(); ++i) importance[i] = light_of[i] == no_light ? 255 : 0;

  ScreenPalette palette{};
  // When lights cover the whole screen no pixel is left to shape a palette, so the reduction is
  // skipped; the light loop below then sets every pixel.
  if (std::any_of(importance.begin(), importance.end(), [](std::uint8_t v) { return v != 0; })) {
    // Asking for no more colours than there are free entries keeps free_entries[rank] below in
    // range.
    Quantised quantised = quantise(fitted, importance, static_cast<int>(free_entries.size()));
    // Darkest first, so that entry 0, which the show's end fades up to grey,
    // holds the picture's darkest colour: the letterbox, when there is one.
    std::vector<std::size_t> order(quantised.palette.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Brightness in thousandths of a level, used only for sorting; white gives 255000, well within
    // an int.
    const auto luma = [&](std::size_t i) {
      const Rgb c = quantised.palette[i];
      return 299 * c.red + 587 * c.green + 114 * c.blue;
    };
    // Stable, so colours of equal brightness keep the order the reduction gave them.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return luma(a) < luma(b); });
    // Maps a reduced colour's index to its screen entry. If the reduction returns white then
    // black, the order is 1, 0: black goes to entry 0 and white to entry 1. A third colour would
    // go to entry 9, as 2 to 8 are lights.
    std::array<std::uint8_t, 256> entry_of{};
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
      entry_of[order[rank]] = free_entries[rank];
      palette[free_entries[rank]] = six_bit_colour(quantised.palette[order[rank]]);
    }
    // Pixels under a light get an entry here too, and lose it in the light loop.
    for (std::size_t i = 0; i < made.pixels.size(); ++i) made.pixels[i] = entry_of[quantised.indices[i]];
  }

  // The lights over the picture, each in the mean colour of its pixels when kept.
  std::array<std::array<long, 3>, lights> sums{};
  std::array<long, lights> counts{};
  for (std::size_t i = 0; i < light_of.size(); ++i) {
    if (light_of[i] == no_light) continue;
    const auto p = static_cast<std::size_t>(light_of[i]);
    made.pixels[i] = light_entries[p];
    // Taken from the fitted picture, not from the reduced one, so dithering does not colour the
    // mean.
    const Rgb colour = rgb_of(fitted.pixels[i]);
    sums[p][0] += colour.red;
    sums[p][1] += colour.green;
    sums[p][2] += colour.blue;
    ++counts[p];
  }
  for (std::size_t p = 0; p < lights; ++p) {
    Rgb mean{};
    if (keep_light_colours && counts[p] > 0) {
      const auto level = [&](std::size_t k) {
        // Adding half the count rounds to the nearest level: 10 and 11 sum to 21, and (21 + 1) / 2
        // is 11.
        return static_cast<std::uint8_t>((sums[p][k] + counts[p] / 2) / counts[p]);
      };
      mean = {level(0), level(1), level(2)};
    }
    // Black unless colours are kept and the light has pixels. Free entries exclude the lights, so
    // no picture colour is overwritten.
    palette[light_entries[p]] = six_bit_colour(mean);
  }
  // No flag is set, so apart from the lights only entries that a pixel uses are listed.
  made.list = listed_entries(made.pixels, palette, EntryFlags{});
  // Without a mask the note about missing lights has already been added.
  if (mask) note_dark_lights(made.pixels, mask->name, made.notes);
  return made;
}

}  // namespace

// Marks the entries to list first, then emits them in order. With pixels of entries 0, 9 and 20
// and no flags set, the lines are 0, the nine lights, 9, 20.
std::vector<PaletteLine> listed_entries(const ScreenPixels& pixels, const ScreenPalette& palette,
                                        const EntryFlags& has_colour) {
  EntryFlags listed{};
  for (std::uint8_t pixel : pixels) listed[pixel] = true;
  for (std::size_t e = 0; e < listed.size(); ++e) {
    // An entry no pixel uses is worth a line only if the picture's colour for it differs from the
    // starting one.
    if (has_colour[e] && !(palette[e] == default_palette()[e])) listed[e] = true;
  }
  for (std::uint8_t e : light_entries) listed[e] = true;
  std::vector<PaletteLine> lines;
  // Clearing the mark once an entry is taken lets the last loop run over all entries without
  // repeating 0 or a light. An unmarked entry is passed over, entry 0 included.
  const auto take = [&](std::uint8_t e) {
    if (!listed[e]) return;
    lines.push_back({e, palette[e]});
    listed[e] = false;
  };
  take(0);
  for (std::uint8_t e : light_entries) take(e);
  for (int e = 0; e < static_cast<int>(listed.size()); ++e) take(static_cast<std::uint8_t>(e));
  return lines;
}

ShowMade show_from_picture(const PictureIn& picture, const PictureIn* mask, bool keep_light_colours) {
  const bool screen_sized = picture.png.width == screen_width && picture.png.height == screen_height;
  // Indices cannot be averaged as colours can, so this is refused before anything else. With a
  // mask given as well, the size is what gets reported.
  if (picture.png.indexed && !screen_sized) {
    throw FileProblem(picture.name +
                      ": an indexed picture is taken as it is and must be 320x200 pixels; this one is " +
                      std::to_string(picture.png.width) + "x" + std::to_string(picture.png.height) +
                      " (save it as truecolour to have it fitted to the screen)");
  }
  if (picture.png.indexed) {
    if (mask) {
      throw UsageProblem(
          picture.name +
          " is an indexed 320x200 picture, whose lights are its pixels of entries 2, 3, 4, 5, 6, 7, "
          "8, 255 and 254; --lights is for other pictures");
    }
    return take_indexed(picture, keep_light_colours);
  }
  return take_fitted(picture, mask, keep_light_colours);
}

}  // namespace brelvank::tools
