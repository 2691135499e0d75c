// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/saver/saver_options.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace brelvank::platform {

namespace {

// Turns the saver's command line into a SaverOptions. Each argument is split into a name and an
// optional value, the name is looked up in one constant table, and the row found decides whether a
// value is consumed and what changes in the result. The first argument that does not fit throws
// SaverUsageError, so a caller gets a complete result or none. Nothing is kept between calls.
enum class Takes { nothing, value };

// Rows that share ignored still go through the value rules of their Takes, so the value of "-delay
// 5" is consumed and not mistaken for an option.
enum class Effect { root, window_id, own_window, ignored, help, version };

struct OptionRow {
  std::string_view name;
  Takes takes;
  Effect effect;
};

// Every option in both of its spellings: the one dash of the X programs the
// savers start, and the two of the other companion programs.
constexpr std::array options{
    OptionRow{"root", Takes::nothing, Effect::root},
    OptionRow{"window-id", Takes::value, Effect::window_id},
    OptionRow{"window", Takes::nothing, Effect::own_window},
    // What the savers pass to every program: the frame rate shown, a colour
    // map of its own, the visual and the pause between frames. The show has
    // its own pace and draws through the window's own visual.
    OptionRow{"fps", Takes::nothing, Effect::ignored},
    OptionRow{"install", Takes::nothing, Effect::ignored},
    OptionRow{"visual", Takes::value, Effect::ignored},
    OptionRow{"delay", Takes::value, Effect::ignored},
    OptionRow{"help", Takes::nothing, Effect::help},
    OptionRow{"version", Takes::nothing, Effect::version},
};

// The option's name without its dashes, and a value written after "=".
struct Spelled {
  std::string_view name;
  // Unset when there is no "=", but set and empty for "-delay=".
  std::optional<std::string_view> attached;
};

// Gives nullopt for an argument without a dash and for "-" or "--" alone. The views in the result
// point into the argument's characters, so the caller's string has to outlive them.
std::optional<Spelled> spelled(std::string_view argument) {
  // The two dashes are tested first, since "--root" also starts with "-" and would otherwise keep
  // one of them in its name.
  if (argument.starts_with("--")) {
    argument.remove_prefix(2);
  } else if (argument.starts_with("-")) {
    argument.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  if (argument.empty()) return std::nullopt;
  Spelled result{argument, std::nullopt};
  // Only the first "=" splits: "-visual=a=b" gives the name "visual" and the value "a=b".
  if (const auto equals = argument.find('='); equals != std::string_view::npos) {
    result.name = argument.substr(0, equals);
    result.attached = argument.substr(equals + 1);
  }
  return result;
}

// Names match exactly, with no abbreviations. The pointer leads into the constant table and stays
// valid; it is null for an unknown name.
const OptionRow* find_option(std::string_view name) {
  for (const OptionRow& row : options)
    if (row.name == name) return &row;
  return nullptr;
}

SaverPlace place_of(Effect effect) {
  switch (effect) {
    case Effect::root:
      return SaverPlace::root;
    case Effect::window_id:
      return SaverPlace::window_id;
    // The parser calls this for the three place effects only, so the default stands for
    // own_window.
    default:
      return SaverPlace::own_window;
  }
}

}  // namespace

std::uint32_t parse_window_id(const std::string& text, const std::string& what) {
  std::string_view digits = text;
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    // from_chars accepts no 0x prefix even in base 16, so it is cut off here: "0x1f" is read as
    // "1f" and gives 31.
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id, base);
  // The whole text must be digits: "12ab" stops at the "a" and fails the end test, and 4294967296
  // fails as out of range for 32 bits. Zero is refused too.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || id == 0) {
    throw SaverUsageError(what + " is not a window id: '" + text + "' (a number, decimal or 0x hexadecimal)");
  }
  return id;
}

SaverOptions parse_saver_options(std::span<const std::string> arguments) {
  SaverOptions result;
  // Needed because result.place starts as from_environment, which the first place option would
  // otherwise seem to contradict.
  bool place_given = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    const std::optional<Spelled> option = spelled(argument);
    if (!option) throw SaverUsageError("no arguments are taken, only options: " + argument);
    // Compared whole, so only "-h" is the short form; "--h" goes to the table and is unknown.
    const OptionRow* row = argument == "-h" ? find_option("help") : find_option(option->name);
    if (row == nullptr) throw SaverUsageError("unknown option " + argument);
    // Messages about values name the option with one dash, whichever spelling was typed.
    std::string shown(1, '-');
    shown += row->name;
    std::string value;
    if (row->takes == Takes::nothing) {
      if (option->attached) throw SaverUsageError(shown + " takes no value: " + argument);
    } else if (option->attached) {
      value = std::string(*option->attached);
    } else {
      if (at + 1 >= arguments.size()) throw SaverUsageError(shown + " needs a value");
      // The next argument is taken as it stands, even with a leading dash, and the loop then skips
      // it.
      value = arguments[++at];
    }
    // Catches both "-delay=" and an empty argument after "-delay".
    if (row->takes == Takes::value && value.empty()) throw SaverUsageError(shown + " needs a value");

    switch (row->effect) {
      case Effect::ignored:
        break;
      case Effect::help:
        // Parsing goes on after help or version, so a bad option later in the line still throws.
        result.help = true;
        break;
      case Effect::version:
        result.version = true;
        break;
      case Effect::root:
      case Effect::window_id:
      case Effect::own_window: {
        const SaverPlace place = place_of(row->effect);
        // The other places compare with id 0. "-window-id 31 --window-id=0x1f" passes, as both ids
        // are 31, while "-root -window" throws.
        const std::uint32_t id = place == SaverPlace::window_id ? parse_window_id(value, shown) : 0;
        // One place to draw: a second, different one is a mistake, not a choice.
        if (place_given && (place != result.place || id != result.window_id)) {
          throw SaverUsageError("only one of -root, -window-id ID and -window is taken");
        }
        place_given = true;
        result.place = place;
        result.window_id = id;
        break;
      }
    }
  }
  return result;
}

// Written out by hand, not built from the table: a change to the options has to be made in both.
std::string saver_help() {
  return "Usage: brelvank-saver [-root | -window-id ID | -window] [-fps] [-install]\n"
         "                      [-visual VISUAL] [-delay N]\n"
         "Runs the BRELVANK show as a screen saver: the show's picture, kept at its 4:3\n"
         "shape, in the window a screen saver gives it (XScreenSaver, the MATE and Xfce\n"
         "savers), its lights running until the saver ends it (SIGTERM). It reads no\n"
         "keys and no standard input. The show is the user's own when\n"
         "$XDG_DATA_HOME/brelvank (~/.local/share/brelvank) holds either of its files,\n"
         "brelvank.qpl or brelvank.bin; otherwise the show that came with the program.\n"
         "\n"
         "Photosensitivity warning: the show flashes a light about ten times a second.\n"
         "\n"
         "Options (each also with two dashes):\n"
         "  -root          the saver's window (XSCREENSAVER_WINDOW), else the root\n"
         "                 window\n"
         "  -window-id ID  the window with this id (decimal or 0x hexadecimal)\n"
         "  -window        a window of its own, to try it: a key or its close button\n"
         "                 ends it\n"
         "  -fps, -install, -visual VISUAL, -delay N\n"
         "                 what the savers pass to every program: taken and not used\n"
         "  -h, --help     show this help and end\n"
         "  --version      show the version and end\n"
         "Without -root, -window-id or -window it draws in the window named by\n"
         "XSCREENSAVER_WINDOW.\n"
         "\n"
         "Exit status: 0 at the end of the show, 128 + n when ended by signal n\n"
         "(143 for SIGTERM), 1 when the window cannot be had, 2 for bad options.\n";
}

}  // namespace brelvank::platform
