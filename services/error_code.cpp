// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/error_code.h"

#include <array>
#include <utility>

namespace brelvank {

namespace {

// Turns error codes into exceptions and into the texts of the fatal report. raise_error builds an
// ErrorRaised from the code and the call site, with the file name squeezed into 16 bits by
// file_tag, and throws it. error_text goes the other way for display: it tries the one code above
// 255 first, then searches the table row by row. Nothing here keeps state, so calls may come in
// any order.
struct CodeText {
  ErrorCode code;
  std::string_view text;
};

// The table of the system's error texts. Codes that nothing in this system
// raises still have plain texts of their own.
constexpr std::array<CodeText, 44> code_texts{{
    {2, "Syntax error"},
    {3, "Return without a call"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Index out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "Expression too complex"},
    {19, "Handler ended without resuming"},
    {20, "Resume without an error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {39, "No matching case"},
    {40, "Variable required"},
    {50, "Record field overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "Record fields in use"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {255, "Unprintable error"},
}};

// A fixed 16-bit name of the source file, so the same call site always shows
// the same location.
constexpr std::uint16_t file_tag(std::string_view path) {
  // Only the part after the last slash counts, so the build directory does not alter the tag;
  // "a/b.cpp" and "b.cpp" give the same one.
  const auto slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  // The cast keeps the hash the same whether plain char is signed or not, and the unsigned product
  // wraps by rule.
  for (char c : path) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

std::string_view error_text(ErrorCode code) {
  if (code == error::out_of_stack_space) return "Out of stack space";
  for (const CodeText& entry : code_texts) {
    if (entry.code == code) return entry.text;
  }
  // A code without a row, such as 8, ends here with the same text as 255.
  return "Unprintable error";
}

void raise_error(ErrorCode code, const char* file, unsigned line) {
  throw ErrorRaised{code, FailingLocation{file_tag(file), static_cast<std::uint16_t>(line)}};
}

}  // namespace brelvank
