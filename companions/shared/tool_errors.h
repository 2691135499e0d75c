// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The two ways a companion program fails, each with its exit status: a file
// it cannot read or write as asked (1), a command line it cannot take (2);
// and the two options every companion answers without doing anything else.

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "brelvank_version.h"

namespace brelvank::tools {

inline constexpr int status_bad_file = 1;
inline constexpr int status_bad_options = 2;

struct FileProblem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct UsageProblem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A companion program's whole run over its arguments: a command line it
// cannot take says where help is and ends with 2; whatever else stops it is
// said on standard error and ends with 1.
template <typename Run>
int run_tool(const char* program, int argc, char** argv, Run run) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    return run(arguments);
  } catch (const UsageProblem& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, problem.what(), program);
    return status_bad_options;
  } catch (const std::exception& problem) {
    std::fprintf(stderr, "%s: %s\n", program, problem.what());
    return status_bad_file;
  }
}

// Answers --help with the help on standard output and --version with the
// program's name and version. Returns whether it answered: the run then
// ends with 0.
inline bool answered_help_or_version(const char* program, bool help, bool version,
                                     std::string (*help_text)()) {
  if (help) {
    std::fputs(help_text().c_str(), stdout);
    return true;
  }
  if (version) {
    std::printf("%s %s\n", program, brelvank::version);
    return true;
  }
  return false;
}

}  // namespace brelvank::tools
