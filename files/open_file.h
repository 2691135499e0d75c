// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One open file of the numbered kind: its platform handle and the 512-byte
// buffer that the end-of-file test and the item scanner read from.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace brelvank {

class OpenFile {
 public:
  static constexpr std::size_t buffer_size = 512;
  // What next_char() gives when nothing more can be read.
  static constexpr int end = -1;

  OpenFile(platform::FileSystem& files, platform::FileHandle handle, std::int16_t file_number,
           std::string name);

  // The next byte 0..255, or end. The buffer is refilled with one platform
  // read of up to 512 bytes; an empty read or a 1Ah byte clears the
  // more-data flag for good, so every later call gives end as well. A refused
  // read raises 70, 57 or 75.
  int next_char();
  // Steps back over the byte next_char() just gave; only valid after a byte.
  void put_back();

  std::int16_t file_number() const { return file_number_; }
  platform::FileHandle handle() const { return handle_; }
  const std::string& name() const { return name_; }

 private:
  platform::FileSystem& files_;
  platform::FileHandle handle_;
  std::int16_t file_number_;
  std::string name_;
  bool more_data_ = true;
  std::uint16_t fill_count_ = 0;
  std::uint16_t read_position_ = 0;
  std::array<std::uint8_t, buffer_size> buffer_{};
};

}  // namespace brelvank
