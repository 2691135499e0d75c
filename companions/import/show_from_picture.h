// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A picture of the user's own made into the show's picture and palette list.

#include <string>
#include <vector>

#include "companions/import/show_files_out.h"
#include "companions/shared/png_file.h"

namespace brelvank::tools {

struct PictureIn {
  const PngPicture& png;
  std::string name;  // for messages
};

struct ShowMade {
  ScreenPixels pixels{};
  std::vector<PaletteLine> list;
  // What the user should know about the result, such as lights that mark nothing.
  std::vector<std::string> notes;
};

// An indexed 320x200 picture keeps its indices; any other is fitted, reduced
// to the entries that are not lights and lit by the mask. Throws
// FileProblem for a picture or mask that cannot be used, UsageProblem for a
// mask given with a picture that carries its own lights.
ShowMade show_from_picture(const PictureIn& picture, const PictureIn* mask, bool keep_light_colours);

// The entries the list names, with their colours: every light entry, every
// entry a pixel uses, and every entry the picture has a colour for that is
// not the one the screen starts with. Entry 0 (the background the show's
// end fades up) comes first, then the lights in lighting order, then the
// rest in ascending order.
std::vector<PaletteLine> listed_entries(const ScreenPixels& pixels, const ScreenPalette& palette,
                                        const std::array<bool, platform::palette_entries>& has_colour);

}  // namespace brelvank::tools
