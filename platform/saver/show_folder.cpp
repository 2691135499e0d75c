// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/saver/show_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace brelvank::platform {

namespace {

// Works out where a show may lie, from environment values or the running program's own path, and
// tests whether a folder holds a show file. Names are compared through tolower, whose argument
// must be cast because negative char values are undefined there.
bool same_without_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string user_show_folder(const char* xdg_data_home, const char* home) {
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return std::string(xdg_data_home) + "/brelvank";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/brelvank";
  return {};
}

bool holds_show_file(const std::string& folder) {
  if (folder.empty()) return false;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return false;
  constexpr std::array<std::string_view, 2> names{"brelvank.qpl", "brelvank.bin"};
  bool found = false;
  while (const dirent* entry = readdir(directory)) {
    for (std::string_view name : names) found = found || same_without_case(entry->d_name, name);
    // Breaks rather than returns, so closedir still runs.
    if (found) break;
  }
  closedir(directory);
  return found;
}

std::string installed_show_folder(const std::string& relative_to_program) {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  // On failure the path stays relative, so it resolves against the working directory.
  if (length <= 0) return relative_to_program;
  // readlink writes no terminating zero; the returned length bounds the string.
  std::string program(path.data(), static_cast<std::size_t>(length));
  // Keeps the last slash: /usr/bin/x becomes /usr/bin/.
  program.erase(program.find_last_of('/') + 1);
  return program + relative_to_program;
}

}  // namespace brelvank::platform
