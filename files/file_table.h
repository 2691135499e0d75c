// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The numbered files open for input, the current input file of a running
// input statement, and the built-in list that items come from otherwise.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "files/built_in_list.h"
#include "files/open_file.h"
#include "platform/file_system.h"
#include "services/number_model.h"

namespace brelvank {

class FileTable {
 public:
  explicit FileTable(platform::FileSystem& files);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Checks the name (52, 64, 68) and the number (52 outside 1..255, 55 when
  // open already), then opens the file read-only (53, 76, 75, 70, 57).
  void open_for_input(std::string_view name, std::int16_t file_number);
  // -1 when nothing more can be read, else 0; consumes nothing. 52 for a
  // number that is not open.
  std::int16_t end_of_file(std::int16_t file_number);
  // The input statement: one item per target, each stored as soon as it is
  // read. 52 for a number that is not open, 62 at the end of the file.
  void input_numbers(std::int16_t file_number, std::initializer_list<Single*> targets);
  // The next item, from the current input file while an input statement
  // runs, otherwise from the built-in list.
  Single read_list_number();
  // Ignores a number that is not open; a refused close raises 70, 57 or 75.
  void close_file(std::int16_t file_number);
  void close_all_files();
  // The error path: the statement is abandoned, so items come from the
  // built-in list again. The file stays open where the failure left it.
  void abandon_input_statement();

 private:
  static constexpr std::size_t file_numbers = 256;

  OpenFile* find(std::int16_t file_number);
  OpenFile& open_file_or_raise(std::int16_t file_number);
  // Drops the record, then closes its handle; throws the platform's FileError.
  void release(OpenFile& file);

  platform::FileSystem& files_;
  std::array<std::unique_ptr<OpenFile>, file_numbers> open_files_;
  OpenFile* current_input_ = nullptr;
  BuiltInList list_;
};

}  // namespace brelvank
