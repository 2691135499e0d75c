// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/open_file.h"

#include <utility>

#include "files/file_errors.h"

namespace brelvank {

namespace {
// DOS text files end at their first Ctrl+Z, whatever follows it.
constexpr std::uint8_t end_of_text = 0x1A;
}  // namespace

OpenFile::OpenFile(platform::FileSystem& files, platform::FileHandle handle, std::int16_t file_number,
                   std::string name)
    : files_(files), handle_(handle), file_number_(file_number), name_(std::move(name)) {}

int OpenFile::next_char() {
  if (!more_data_) return end;
  if (read_position_ == fill_count_) {
    std::size_t count = 0;
    try {
      count = files_.read(handle_, buffer_);
    } catch (const platform::FileError& failure) {
      raise_transfer_failure(failure);
    }
    if (count == 0) {
      more_data_ = false;
      return end;
    }
    fill_count_ = static_cast<std::uint16_t>(count < buffer_size ? count : buffer_size);
    read_position_ = 0;
  }
  const std::uint8_t byte = buffer_[read_position_++];
  if (byte == end_of_text) {
    // The Ctrl+Z stays the next byte, so the file never moves past it.
    --read_position_;
    more_data_ = false;
    return end;
  }
  return byte;
}

void OpenFile::put_back() {
  if (read_position_ > 0) --read_position_;
}

}  // namespace brelvank
