// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/record/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "companions/record/key_names.h"
#include "companions/record/screen_timeline.h"
#include "companions/shared/option_values.h"
#include "platform/time_and_pace.h"

namespace brelvank::record {

namespace {

// Turns the command line into Options, or throws OptionError at the first thing it cannot accept.
// parse_options() walks the arguments once and hands each value to a helper, which checks the
// whole text before converting it; times become ticks at once, and the rest of the parsing works
// in ticks only. The rule that ties --seconds to --from is tested after the walk, so the two may
// come in either order. --help and --version only set a flag, and the arguments after them are
// still checked.
double parse_seconds(std::string_view text, std::string_view what) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12s" is caught by stop not being at
  // the end. It also reads "inf" and "nan", which isfinite() turns away.
  if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value) || value < 0 ||
      value > longest_seconds) {
    throw OptionError(std::string(what) + ": '" + std::string(text) +
                      "' is not a number of seconds from 0 to " +
                      std::to_string(static_cast<int>(longest_seconds)));
  }
  return value;
}

// Rounds to the nearest tick instead of cutting off, so a decimal fraction that a double holds
// slightly too low does not lose a tick. The value must not be negative, which parse_seconds()
// ensures for the callers here.
std::uint64_t ticks_of(double seconds) {
  return static_cast<std::uint64_t>(std::llround(seconds * platform::Pace::ticks_per_second));
}

// Adds to keys in the order written, without sorting by time, so a second --keys extends the
// first.
void parse_keys(std::string_view script, std::vector<KeyAt>& keys) {
  std::size_t start = 0;
  while (start <= script.size()) {
    const std::size_t comma = std::min(script.find(',', start), script.size());
    const std::string_view item = script.substr(start, comma - start);
    // Splits at the last '@'; with none, or with no name in front of it, the item is refused.
    const std::size_t at = item.rfind('@');
    if (at == std::string_view::npos || at == 0)
      throw OptionError("--keys: '" + std::string(item) + "' is not KEY@SECONDS");
    const std::string_view name = item.substr(0, at);
    auto codes = key_press_codes(name);
    if (!codes) throw OptionError("--keys: unknown key '" + std::string(name) + "'");
    keys.push_back({ticks_of(parse_seconds(item.substr(at + 1), "--keys")), std::move(*codes)});
    start = comma + 1;
  }
}

int parse_scale(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "2.5" is refused because reading stops at the dot, and a number too large for an int because
  // from_chars reports an error.
  if (text.empty() || error != std::errc{} || stop != end || value < 1 || value > largest_scale)
    throw OptionError("--scale: '" + std::string(text) + "' is not a whole number from 1 to " +
                      std::to_string(largest_scale));
  return value;
}

}  // namespace

// A repeated option replaces its earlier value, except --keys, which collects.
Options parse_options(const std::vector<std::string>& arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    std::optional<std::string_view> attached;
    // Only long options are split, and at the first '=', so a file name may hold further ones:
    // "--output=a=b.gif" gives "a=b.gif". "-o=x" is not split and ends as an unknown argument.
    if (argument.starts_with("--")) {
      if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
        attached = argument.substr(equals + 1);
        argument = argument.substr(0, equals);
      }
    }
    // Takes the attached value, even an empty one, or else steps i on to the next argument,
    // whatever it looks like: "--output --help" names a file "--help". Because of that step it may
    // be called only once for an option.
    const auto value = [&]() -> std::string_view {
      if (attached) return *attached;
      if (i + 1 >= arguments.size()) throw OptionError(std::string(argument) + " needs a value");
      return arguments[++i];
    };
    // Without this "--help=x" would pass and its value be dropped silently.
    const auto no_value = [&] {
      if (attached) throw OptionError(std::string(argument) + " takes no value");
    };
    if (argument == "--help" || argument == "-h") {
      no_value();
      options.help = true;
    } else if (argument == "--version") {
      no_value();
      options.version = true;
    } else if (argument == "--seconds") {
      options.stop_tick = ticks_of(parse_seconds(value(), "--seconds"));
    } else if (argument == "--from") {
      options.from_tick = ticks_of(parse_seconds(value(), "--from"));
    } else if (argument == "--keys") {
      parse_keys(value(), options.keys);
    } else if (argument == "--output" || argument == "-o") {
      options.output = std::string(value());
      // Reached by "--output=" as well as by an empty argument of its own.
      if (options.output.empty()) throw OptionError("--output: the file name is empty");
      tools::refuse_standard_stream("--output", options.output, tools::NameFor::writing);
    } else if (argument == "--frames") {
      options.frames_folder = std::string(value());
      if (options.frames_folder->empty()) throw OptionError("--frames: the folder name is empty");
      tools::refuse_standard_stream("--frames", *options.frames_folder, tools::NameFor::output_folder);
    } else if (argument == "--scale") {
      options.scale = parse_scale(value());
    } else {
      throw OptionError("unknown argument '" + std::string(argument) + "'");
    }
  }
  // A recording of less than a hundredth, the GIF's step, would have no frame.
  if (options.stop_tick && *options.stop_tick < options.from_tick + ticks_per_hundredth) {
    // Only an explicit end is tested. "--from 5 --seconds 5" is refused, as the end must lie at
    // least one hundredth after 5 s; the wording depends on whether the start was moved.
    throw OptionError(options.from_tick == 0
                          ? "--seconds: the recording must last 0.01 s or more"
                          : "--seconds: the recording must end 0.01 s or more after its start at --from");
  }
  return options;
}

// Only the key names are taken from the code. The defaults and ranges are typed out, so a change
// to largest_scale, for one, needs a change here too.
std::string help_text() {
  return "Usage: brelvank-record [OPTION]...\n"
         "Runs the BRELVANK show from the data files in the current directory, in virtual\n"
         "time, and writes what its window shows as a looping animated GIF.\n"
         "Every time is in seconds from the opening of the show's window (0.1 s after\n"
         "the program's start), where a recording without --from starts.\n"
         "\n"
         "  --from S           start the recording at S (default 0)\n"
         "  --seconds N        end it at N, after S (default: at the end of the second\n"
         "                     flash that ends after the last scripted key and after S,\n"
         "                     or when the show ends by itself)\n"
         "  --keys LIST        keys pressed at those times, e.g. \"F1@4.5,F2@9,a@14\";\n"
         "                     F1 slower, F2 faster, F3 back, any other key fades out\n"
         "                     and ends\n"
         "  -o, --output FILE  the GIF to write (default brelvank.gif)\n"
         "  --frames DIR       also write each frame as a numbered PNG, with\n"
         "                     DIR/frames.ffconcat giving their durations (DIR must\n"
         "                     not exist or be empty)\n"
         "  --scale N          320N x 240N pixels, N from 1 to 8 (default 2: 640 x 480)\n"
         "  -h, --help         show this help and exit\n"
         "  --version          show the version and exit\n"
         "\n"
         "Keys: " +
         std::string(known_key_names()) +
         ".\n"
         "FILE and DIR are names: '-' is not standard output. After Ctrl+C nothing\n"
         "half-written is left.\n"
         "Exit status: 0 when written, 1 when the show reports an error (its text goes to\n"
         "standard error) or the output cannot be written, 2 for a bad command line.\n";
}

}  // namespace brelvank::record
