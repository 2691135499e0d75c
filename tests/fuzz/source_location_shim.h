#pragma once
// Forced into the fuzz build only: clang 14 with the system's libstdc++ has
// no std::source_location (it lacks the builtin that header needs), while the
// error routing takes one. This stands in with the file and line builtins
// clang does have.

#include <version>

#if !defined(__cpp_lib_source_location)
#include <cstdint>

namespace std {
struct source_location {
  static constexpr source_location current(const char* file = __builtin_FILE(),
                                           std::uint_least32_t line = __builtin_LINE()) noexcept {
    source_location where;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return ""; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return 0; }

  const char* file_ = "";
  std::uint_least32_t line_ = 0;
};
}  // namespace std
#endif
