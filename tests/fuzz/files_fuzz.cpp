// SPDX-License-Identifier: GPL-2.0-or-later
// Whatever the bytes, the data files give their error codes and nothing else:
// the number syntax, the built-in list's rules, a palette list file read the
// way the start-up reads it, and a picture file loaded into display memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "files/built_in_list.h"
#include "files/file_table.h"
#include "files/number_syntax.h"
#include "files/picture_file.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_graphics_surface.h"
#include "services/error_code.h"

namespace {

using namespace brelvank;

void expect_one_of(ErrorCode code, std::initializer_list<ErrorCode> allowed) {
  for (const ErrorCode a : allowed)
    if (code == a) return;
  std::abort();
}

void fuzz_number_syntax(std::string_view text) {
  try {
    const ScannedNumber number = scan_number(text);
    if (number.length > text.size()) std::abort();
  } catch (const ErrorRaised& raised) {
    expect_one_of(raised.code, {error::overflow, error::type_mismatch});
  }
}

void fuzz_built_in_list(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\r', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  BuiltInList list(lines);
  // Every read moves on by a character or a line, or raises.
  for (std::size_t reads = 0; reads <= text.size() + lines.size() + 1; ++reads) {
    try {
      list.read();
    } catch (const ErrorRaised& raised) {
      expect_one_of(raised.code,
                    {error::syntax_error, error::out_of_data, error::overflow, error::type_mismatch});
      return;
    }
  }
  std::abort();
}

void fuzz_list_file(const std::string& content) {
  platform::MemoryFileSystem files;
  files.add_file("brelvank.qpl", content);
  FileTable table(files);
  table.open_for_input("brelvank.qpl", 1);
  try {
    // Every statement takes at least one byte of the file.
    for (std::size_t statements = 0; table.end_of_file(1) == 0; ++statements) {
      if (statements > content.size()) std::abort();
      Single entry = 0, colour = 0;
      table.input_numbers(1, {&entry, &colour});
    }
  } catch (const ErrorRaised& raised) {
    expect_one_of(raised.code, {error::input_past_end, error::overflow, error::type_mismatch});
    table.abandon_input_statement();
  }
  table.close_all_files();
  if (files.open_count() != 0) std::abort();
}

void fuzz_picture(const std::string& content) {
  platform::MemoryFileSystem files;
  files.add_file("brelvank.bin", content);
  platform::MemoryGraphicsSurface display;
  display.open();
  try {
    load_picture(files, display, "brelvank.bin");
  } catch (const ErrorRaised& raised) {
    expect_one_of(raised.code, {error::bad_file_mode});
  }
  if (files.open_count() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  fuzz_number_syntax(content);
  fuzz_built_in_list(content);
  fuzz_list_file(content);
  fuzz_picture(content);
  return 0;
}
