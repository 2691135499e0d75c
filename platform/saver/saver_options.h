// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The screen saver program's command line: where it draws, given as the
// screen savers give it to every program they start, and the options they
// pass to all of them, taken and left unused.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace brelvank::platform {

enum class SaverPlace {
  from_environment,  // the window named in XSCREENSAVER_WINDOW
  root,              // the saver's virtual root (XSCREENSAVER_WINDOW), else the root window
  window_id,         // a window of another program, by its id
  own_window,        // a window of its own, to try the show in
};

struct SaverOptions {
  SaverPlace place = SaverPlace::from_environment;
  std::uint32_t window_id = 0;
  bool help = false;
  bool version = false;
};

// A command line (or a window id) the program cannot take: exit status 2.
struct SaverUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name. Throws SaverUsageError.
SaverOptions parse_saver_options(std::span<const std::string> arguments);

// An X window id, in decimal or in hexadecimal after 0x, as the savers write
// it; what names where it came from in the message. Throws SaverUsageError.
std::uint32_t parse_window_id(const std::string& text, const std::string& what);

std::string saver_help();

}  // namespace brelvank::platform
