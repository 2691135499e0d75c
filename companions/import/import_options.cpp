// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/import/import_options.h"

#include <cstdio>

#include "companions/import/light_markers.h"
#include "companions/shared/option_values.h"
#include "companions/shared/show_lights.h"
#include "companions/shared/tool_errors.h"

namespace brelvank::tools {

// Turns the command line into ImportOptions and builds the help text. The loop tries an
// end-of-options mark, then an operand, then the flags and the options with values, and throws for
// whatever is left. Whether a picture was given is decided only after the loop. The help's marker
// list is made from the same table that mask pixels are matched against, so the two cannot drift
// apart.
ImportOptions parse_import_options(std::span<const std::string> arguments) {
  ImportOptions options;
  // Optional here, although the result holds a plain string, so that both a second picture and a
  // missing one can be noticed.
  std::optional<std::string> picture;
  OptionReader reader(arguments);
  while (!reader.done()) {
    // The mark may be the last argument, so the loop condition is asked again before current() is
    // read.
    if (reader.take_end_of_options()) continue;
    if (reader.at_operand()) {
      // An empty name, as a quoted but unset shell variable gives, is refused here with a message
      // of its own.
      if (reader.current().empty()) throw UsageProblem("the picture's name is empty");
      refuse_standard_stream("the picture", reader.current(), NameFor::reading);
      if (picture) throw UsageProblem("one picture only: " + *picture + ", " + reader.current());
      picture = reader.current();
      // Reading current() does not move the reader on; without this step the same operand would
      // come round again and be refused as a second picture.
      reader.skip();
    } else if (reader.take_flag("--help") || reader.take_flag("-h")) {
      options.help = true;
    } else if (reader.take_flag("--version")) {
      options.version = true;
    } else if (reader.take_flag("--keep-light-colours")) {
      options.keep_light_colours = true;
    } else if (auto mask = reader.take_value("--lights")) {
      refuse_standard_stream("option --lights", *mask, NameFor::reading);
      // Assigned over whatever an earlier --lights left, where a second picture is an error.
      options.lights_mask = *mask;
    } else if (auto dir = reader.take_value("--output-dir")) {
      refuse_standard_stream("option --output-dir", *dir, NameFor::output_folder);
      options.output_dir = *dir;
    } else {
      throw UsageProblem("unknown option " + reader.current());
    }
  }
  // Help and version need no picture, so options.picture may be empty on this return and the
  // caller must answer them before using it. The loop has run to its end by now, so an unknown
  // option is refused even beside --help.
  if (options.help || options.version) return options;
  if (!picture) throw UsageProblem("no picture given");
  options.picture = *picture;
  return options;
}

// A fixed opening, a generated marker list and a fixed ending. The opening spells out the light
// entries and the count of 247 other entries in words, so a change to light_entries has to be
// repeated there by hand.
std::string import_help() {
  std::string text =
      "Usage: brelvank-import PICTURE [--lights MASK] [--keep-light-colours] [--output-dir DIR]\n"
      "Makes the show's two files, brelvank.bin (the picture) and brelvank.qpl (its\n"
      "palette list), from a PNG picture, and writes them into DIR (default: the\n"
      "current folder), the two replaced together: after a failure or Ctrl+C, DIR\n"
      "holds the old pair or the new one, never one file of each.\n"
      "\n"
      "An indexed PNG of 320x200 pixels is taken as it is: its indices become the\n"
      "picture and its palette the list (8-bit levels to the nearest of the 64\n"
      "levels of the screen). Its pixels of palette entries 2, 3, 4, 5, 6, 7, 8,\n"
      "255 and 254 are the nine lights, in that lighting order; the list sets\n"
      "those entries black, so that a light shows only while the show lights it.\n"
      "\n"
      "A truecolour or grey PNG of any size is fitted to the screen as its 4:3\n"
      "shape shows it: a 4:3 picture fills it, others are letterboxed in black;\n"
      "a picture of exactly 320x200 pixels is taken pixel for pixel. Its colours\n"
      "are reduced to the 247 entries that are not lights. Its lights come from a\n"
      "mask. An indexed PNG of another size is refused: save it as truecolour to\n"
      "have it fitted.\n"
      "\n"
      "Options:\n"
      "  --lights MASK         a PNG of the picture's size whose pixels in the nine\n"
      "                        marker colours below mark the nine lights; any\n"
      "                        other colour, and a transparent pixel, is no light.\n"
      "                        Without a mask such a picture has no lights.\n"
      "  --keep-light-colours  start the light entries in the picture's own colours\n"
      "                        instead of black; the show sets each light black\n"
      "                        after its hold, so its own colour shows only until\n"
      "                        the light's first flash\n"
      "  --output-dir DIR      write the two files into DIR\n"
      "  -h, --help            show this help and end\n"
      "  --version             show the version and end\n"
      "\n"
      "Marker colours of the mask, in lighting order:\n";
  // Index i stands for the same light in both tables, so they must keep one order. Users count
  // lights from 1, the code from 0.
  for (std::size_t i = 0; i < light_markers.size(); ++i) {
    const Rgb c = light_markers[i].colour;
    // A line such as the one for magenta takes about 40 characters. snprintf cuts a longer one to
    // fit, which would also lose its line end, so a much longer marker name needs a larger buffer.
    char line[96];
    std::snprintf(line, sizeof line, "  light %zu (entry %3d)  #%02X%02X%02X  %s\n", i + 1, light_entries[i],
                  c.red, c.green, c.blue, light_markers[i].name);
    text += line;
  }
  text +=
      "\n"
      "Names are of files and folders: '-' is not standard input or output.\n"
      "Exit status: 0 when both files are written, 1 for a picture or mask that\n"
      "cannot be used or a file that cannot be written, 2 for bad options.\n";
  return text;
}

}  // namespace brelvank::tools
