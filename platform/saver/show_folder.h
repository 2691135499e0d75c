// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which show the screen saver runs: the user's own, in the user's data
// folder, when it holds either of the show's two files (a half-made one gets
// the show's report of the file it lacks); otherwise the show that came with
// the program.

#include <string>

namespace brelvank::platform {

// The folder of the user's own show: $XDG_DATA_HOME/brelvank, or
// $HOME/.local/share/brelvank when XDG_DATA_HOME is unset, empty or not an
// absolute path (as the base directory rules say). Empty when neither gives
// a folder. Null stands for an unset variable.
std::string user_show_folder(const char* xdg_data_home, const char* home);

// Whether the folder holds an entry named as one of the show's two files,
// brelvank.qpl or brelvank.bin, in any case of the name.
bool holds_show_file(const std::string& folder);

// The installed show's folder: relative_to_program resolved from the folder
// the running program is in.
std::string installed_show_folder(const std::string& relative_to_program);

}  // namespace brelvank::platform
