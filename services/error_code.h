// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Error codes and the one way to raise them.

#include <cstdint>
#include <string_view>

namespace brelvank {

using ErrorCode = std::uint16_t;

namespace error {
inline constexpr ErrorCode syntax_error = 2;
inline constexpr ErrorCode out_of_data = 4;
inline constexpr ErrorCode illegal_function_call = 5;
inline constexpr ErrorCode overflow = 6;
inline constexpr ErrorCode out_of_memory = 7;
inline constexpr ErrorCode division_by_zero = 11;
inline constexpr ErrorCode type_mismatch = 13;
inline constexpr ErrorCode bad_file_name_or_number = 52;
inline constexpr ErrorCode file_not_found = 53;
inline constexpr ErrorCode bad_file_mode = 54;
inline constexpr ErrorCode file_already_open = 55;
inline constexpr ErrorCode device_io_error = 57;
inline constexpr ErrorCode input_past_end = 62;
inline constexpr ErrorCode bad_file_name = 64;
inline constexpr ErrorCode device_unavailable = 68;
inline constexpr ErrorCode permission_denied = 70;
inline constexpr ErrorCode disk_not_ready = 71;
inline constexpr ErrorCode disk_media_error = 72;
inline constexpr ErrorCode path_file_access_error = 75;
inline constexpr ErrorCode path_not_found = 76;
inline constexpr ErrorCode unprintable = 255;
// Never trapped: outside 1..255, it always goes to the fatal report.
inline constexpr ErrorCode out_of_stack_space = 0x9007;
}  // namespace error

// Where the failing operation was called, as the fatal report prints it.
struct FailingLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// What raise_error throws: it unwinds the failing statement, and everything it
// was in, to the top level, where the error is routed to the handler or to the
// fatal report. Nothing may catch it on the way.
struct ErrorRaised {
  ErrorCode code;
  FailingLocation location;
};

// The call site is taken with the compiler's builtins, which both GCC and
// Clang 14 provide (Clang 14 cannot compile <source_location>).
[[noreturn]] void raise_error(ErrorCode code, const char* file = __builtin_FILE(),
                              unsigned line = __builtin_LINE());

// The text of a code for the fatal report; codes without a row of their own
// get the text of 255.
std::string_view error_text(ErrorCode code);

}  // namespace brelvank
