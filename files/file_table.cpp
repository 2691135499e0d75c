// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/file_table.h"

#include <new>
#include <optional>
#include <string>

#include "files/file_errors.h"
#include "files/file_name.h"
#include "files/item_scanner.h"
#include "files/number_syntax.h"
#include "services/error_code.h"

namespace brelvank {

namespace {
// File numbers index the 256 slots of open_files_ directly, so this check also guards the array;
// slot 0 stays unused.
bool in_range(std::int16_t file_number) { return file_number >= 1 && file_number <= 255; }
}  // namespace

FileTable::FileTable(platform::FileSystem& files) : files_(files) {}

FileTable::~FileTable() {
  // The program's end closes the files; this only keeps a table that goes
  // away without it from leaking handles.
  for (auto& file : open_files_) {
    if (!file) continue;
    // A destructor is noexcept by default, so a FileError leaving it would end the program;
    // catching it per file also lets the remaining handles be closed.
    try {
      files_.close(file->handle());
    } catch (const platform::FileError&) {
    }
  }
}

void FileTable::open_for_input(std::string_view name, std::int16_t file_number) {
  check_file_name(files_, name);
  if (!in_range(file_number)) raise_error(error::bad_file_name_or_number);
  if (find(file_number) != nullptr) raise_error(error::file_already_open);

  const std::string path(name);
  const platform::FileHandle handle = open_or_raise(files_, path);
  // OpenFile does not close its handle when destroyed, so until the record is in its slot a failed
  // allocation has to close the handle here.
  try {
    open_files_[static_cast<std::size_t>(file_number)] =
        std::make_unique<OpenFile>(files_, handle, file_number, path);
  } catch (const std::bad_alloc&) {
    try {
      files_.close(handle);
    } catch (const platform::FileError&) {
    }
    raise_error(error::out_of_memory);
  }
}

std::int16_t FileTable::end_of_file(std::int16_t file_number) {
  OpenFile& file = open_file_or_raise(file_number);
  if (file.next_char() == OpenFile::end) return -1;
  // The byte read as a probe goes back, so the next item still starts with it.
  file.put_back();
  return 0;
}

void FileTable::input_numbers(std::int16_t file_number, std::initializer_list<Single*> targets) {
  current_input_ = &open_file_or_raise(file_number);
  // An error in the third item leaves the first two targets stored and current_input_ still set;
  // abandon_input_statement() is what clears it then.
  for (Single* target : targets) *target = read_list_number();
  current_input_ = nullptr;
}

Single FileTable::read_list_number() {
  if (current_input_ == nullptr) return list_.read();
  // scan_item() has already consumed the whole item and its separator, so text after the number is
  // dropped: 12ABC gives 12, and the next read starts at the following item.
  return scan_number(scan_item(*current_input_)).value;
}

void FileTable::close_file(std::int16_t file_number) {
  OpenFile* file = find(file_number);
  if (file == nullptr) return;
  try {
    // release() empties the slot before it closes the handle, so the number is free again even
    // when this raises.
    release(*file);
  } catch (const platform::FileError& failure) {
    raise_transfer_failure(failure);
  }
}

void FileTable::close_all_files() {
  // Every file is closed even when one close is refused; the first refusal
  // is raised afterwards.
  std::optional<platform::FileError> first_failure;
  for (auto& slot : open_files_) {
    if (!slot) continue;
    try {
      release(*slot);
    } catch (const platform::FileError& failure) {
      if (!first_failure) first_failure = failure;
    }
  }
  if (first_failure) raise_transfer_failure(*first_failure);
}

void FileTable::release(OpenFile& file) {
  // Cleared before the record is destroyed, since read_list_number() would otherwise follow a
  // dangling pointer.
  if (current_input_ == &file) current_input_ = nullptr;
  // Copied out first because the reset below destroys the object that file refers to.
  const platform::FileHandle handle = file.handle();
  // The record goes whatever the platform says: the handle is not used again.
  open_files_[static_cast<std::size_t>(file.file_number())].reset();
  files_.close(handle);
}

void FileTable::abandon_input_statement() { current_input_ = nullptr; }

OpenFile* FileTable::find(std::int16_t file_number) {
  if (!in_range(file_number)) return nullptr;
  return open_files_[static_cast<std::size_t>(file_number)].get();
}

OpenFile& FileTable::open_file_or_raise(std::int16_t file_number) {
  OpenFile* file = find(file_number);
  if (file == nullptr) raise_error(error::bad_file_name_or_number);
  return *file;
}

}  // namespace brelvank
