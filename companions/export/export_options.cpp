// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/export/export_options.h"

#include <charconv>

#include "companions/shared/option_values.h"
#include "companions/shared/tool_errors.h"

namespace brelvank::tools {

namespace {

// Turns the command line into an ExportOptions, throwing UsageProblem at the first argument it
// cannot accept. One loop asks the reader for each known option in turn, and an option left out
// keeps the struct's default. The scale is checked as it is read, so the exporter gets either 0,
// for no --scale, or a value from 1 to largest_scale.
int scale_of(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be checked too: "3x"
  // parses as 3 but leaves the x. Empty text and numbers too large for an int come back as errors.
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > largest_scale) {
    throw UsageProblem("--scale takes a whole number from 1 to " + std::to_string(largest_scale) + ", not '" +
                       text + "'");
  }
  return value;
}

}  // namespace

ExportOptions parse_export_options(std::span<const std::string> arguments) {
  ExportOptions options;
  OptionReader reader(arguments);
  while (!reader.done()) {
    // Goes back to the done() test, since the marker may have been the last argument.
    if (reader.take_end_of_options()) continue;
    if (reader.at_operand()) throw UsageProblem("no arguments are taken, only options: " + reader.current());
    if (reader.take_flag("--help") || reader.take_flag("-h")) {
      // Parsing goes on after --help, so a bad option later in the line is still refused.
      options.help = true;
    } else if (reader.take_flag("--version")) {
      options.version = true;
    } else if (reader.take_flag("--lights-on")) {
      options.lights_on = true;
    } else if (auto output = reader.take_value("--output")) {
      // Checked before the name is stored, as the help says '-' is not standard output.
      refuse_standard_stream("option --output", *output, NameFor::writing);
      options.output = *output;
    } else if (auto scale = reader.take_value("--scale")) {
      options.scale = scale_of(*scale);
    } else {
      throw UsageProblem("unknown option " + reader.current());
    }
  }
  return options;
}

// The default file name, the scale limit of 12 and the light entries are written out here as plain
// text; a change to ExportOptions, largest_scale or the lights must be repeated by hand.
std::string export_help() {
  return "Usage: brelvank-export [--output FILE] [--scale N] [--lights-on]\n"
         "Reads the show's two files of the current folder, brelvank.qpl and\n"
         "brelvank.bin, as the show does (the list applied over the screen's default\n"
         "palette, then the picture) and writes what the show shows before its first\n"
         "light as a PNG: an indexed 320x200 picture whose palette is the screen's,\n"
         "each 6-bit level v written as round(v x 255 / 63). A file the show would\n"
         "stop at is refused with the error the show would report.\n"
         "\n"
         "Options:\n"
         "  --output FILE  the PNG to write (default: brelvank.png), replaced only\n"
         "                 as a whole\n"
         "  --scale N      write a truecolour preview at the screen's 4:3 shape\n"
         "                 instead, N x 320 pixels wide and N x 240 high, scaled\n"
         "                 sharply as the show's window does (N from 1 to 12)\n"
         "  --lights-on    paint the nine light entries 2, 3, 4, 5, 6, 7, 8, 255, 254\n"
         "                 in the yellow each shows at its brightest (10 at the ends\n"
         "                 of the row of lights to 42 in the middle), so that the\n"
         "                 lights can be seen\n"
         "  -h, --help     show this help and end\n"
         "  --version      show the version and end\n"
         "\n"
         "FILE is a file's name: '-' is not standard output.\n"
         "Exit status: 0 when the PNG is written, 1 for show files that cannot be\n"
         "read or a PNG that cannot be written, 2 for bad options.\n";
}

}  // namespace brelvank::tools
