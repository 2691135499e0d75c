// SPDX-License-Identifier: GPL-2.0-or-later
// brelvank-saver: the show in the window a screen saver gives it.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brelvank_version.h"
#include "platform/linux/linux_process.h"
#include "platform/saver/saver_options.h"
#include "platform/saver/saver_platform.h"
#include "platform/saver/show_folder.h"
#include "show/program.h"

namespace {

using namespace brelvank::platform;

constexpr const char* program_name = "brelvank-saver";

// The window the options and the environment name.
SaverWindowPlace place_of(const SaverOptions& options) {
  const char* given = std::getenv("XSCREENSAVER_WINDOW");
  const bool saver_window = given != nullptr && *given != '\0';
  switch (options.place) {
    case SaverPlace::own_window:
      return {.own = true};
    case SaverPlace::window_id:
      return {.id = options.window_id};
    case SaverPlace::root:
      // The saver's window is the screen's root as far as its programs are
      // concerned (the virtual root): the real one lies under it, unseen.
      if (saver_window) return {.id = parse_window_id(given, "XSCREENSAVER_WINDOW")};
      return {.root = true};
    case SaverPlace::from_environment:
      break;
  }
  if (!saver_window) {
    throw SaverUsageError(
        "no window to draw in: give -root, -window-id ID or -window, or start it from a screen "
        "saver (XSCREENSAVER_WINDOW)");
  }
  return {.id = parse_window_id(given, "XSCREENSAVER_WINDOW")};
}

// Whatever standard input is (a terminal the saver was started from, a
// pipe), the show never reads it, and nothing under it can either.
void leave_standard_input() {
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0) return;
  if (null != STDIN_FILENO) {
    ::dup2(null, STDIN_FILENO);
    ::close(null);
  }
}

int run(const std::vector<std::string>& arguments) {
  const SaverOptions options = parse_saver_options(arguments);
  if (options.help) {
    std::fputs(saver_help().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", program_name, brelvank::version);
    return 0;
  }
  const SaverWindowPlace place = place_of(options);
  leave_standard_input();

  SaverPlatform platform(place);
  if (!platform.window().available()) {
    std::fprintf(stderr, "%s: %s\n", program_name, platform.window().unavailable_reason().c_str());
    return 1;
  }
  // The show reads its two files from the folder it runs in.
  const std::string own = user_show_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  const std::string folder = holds_show_file(own) ? own : installed_show_folder(BRELVANK_SAVER_TO_DATA);
  if (::chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot enter the show's folder %s: %s\n", program_name, folder.c_str(),
                 std::strerror(errno));
    return 1;
  }
  const int status = brelvank::run_program(platform.parts());
  platform.hold_report();
  return platform.exit_status(status);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file or a connection.
  open_closed_standard_descriptors();
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const SaverUsageError& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program_name, problem.what(),
                 program_name);
    return 2;
  }
}
