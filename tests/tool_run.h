// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// For the tests of the companion programs: a folder of their own, files in
// it, and the real programs run in it with their status and messages.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace brelvank::tools {

namespace fs = std::filesystem;

// Owns its folder from construction to destruction. Copying is ruled out because the first copy
// destroyed would remove the folder under the other.
class ToolFolder {
 public:
  ToolFolder() {
    // mkdtemp writes the name it chose over the six X in place, so it needs a writable string, and
    // the path is taken only afterwards.
    std::string pattern = (fs::temp_directory_path() / "brelvank-tools-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ToolFolder(const ToolFolder&) = delete;
  ToolFolder& operator=(const ToolFolder&) = delete;
  ~ToolFolder() { fs::remove_all(path_); }

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(path_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  // A file that can't be opened reads as an empty string, so a test that must tell missing from
  // empty has to look at names().
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path_)) found.push_back(entry.path().filename().string());
    // A directory iterator promises no order; sorting lets tests compare with a fixed list.
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  fs::path path_;
};

struct ToolRun {
  // Stays -1 unless the shell itself ended normally.
  int status = -1;
  std::string out;
  std::string err;
};

// A run that takes longer has hung: it ends with status 124.
inline constexpr int tool_seconds = 60;

// Runs a program with arguments (each quoted) in a folder.
inline ToolRun run_tool(const std::string& program, const std::vector<std::string>& arguments,
                        const fs::path& folder) {
  // Within single quotes the shell leaves all but the quote itself alone, so each quote closes the
  // string, adds an escaped one and opens it again: it's becomes 'it'\''s'.
  const auto quoted = [](const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  // The process number keeps test programs running side by side apart, and the place outside a
  // ToolFolder keeps these files out of its names().
  const fs::path out = fs::temp_directory_path() / ("brelvank-tool-out-" + std::to_string(::getpid()));
  const fs::path err = fs::temp_directory_path() / ("brelvank-tool-err-" + std::to_string(::getpid()));
  // The program starts after the cd, so a relative path to it would count from the folder. With -k
  // 5 a program that outlives the first signal is killed five seconds later.
  std::string command = "cd " + quoted(folder.string()) + " && timeout -k 5 " + std::to_string(tool_seconds) +
                        " " + quoted(program);
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const auto slurp = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  // Both files must be read before they are removed; a missing one gives an empty string.
  run.out = slurp(out);
  run.err = slurp(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

inline ToolRun run_import(const std::vector<std::string>& arguments, const fs::path& folder) {
  return run_tool(BRELVANK_IMPORT, arguments, folder);
}
inline ToolRun run_export(const std::vector<std::string>& arguments, const fs::path& folder) {
  return run_tool(BRELVANK_EXPORT, arguments, folder);
}

}  // namespace brelvank::tools
