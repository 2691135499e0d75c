#pragma once
// The two ways a companion program fails, each with its exit status: a file
// it cannot read or write as asked (1), a command line it cannot take (2).

#include <stdexcept>

namespace brelvank::tools {

inline constexpr int status_bad_file = 1;
inline constexpr int status_bad_options = 2;

struct FileProblem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct UsageProblem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace brelvank::tools
