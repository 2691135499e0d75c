// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Files of the current directory, read-only, with the name rules of the show:
// the name as given, else its case-insensitive match in that directory.

#include <cstdint>
#include <functional>

#include "platform/file_system.h"

namespace brelvank::platform {

class PosixFileSystem final : public FileSystem {
 public:
  // getcwd() succeeds.
  bool current_directory_readable() override;
  // Only regular files open: a directory, a FIFO or a device of that name is
  // refused as access_denied, and the open never waits on one. When several
  // names match without regard to case, the first in byte order is taken.
  FileHandle open_for_reading(const std::string& name) override;
  std::size_t read(FileHandle handle, std::span<std::uint8_t> into) override;
  void close(FileHandle handle) override;

  // Run between reads at least every serve_interval_ns of real time, so that
  // a file that takes long to read (one endless item) never leaves window
  // events and termination signals waiting.
  static constexpr std::int64_t serve_interval_ns = 2'000'000;
  void set_read_work(std::function<void()> work) { read_work_ = std::move(work); }

 private:
  std::function<void()> read_work_;
  std::int64_t last_served_ns_ = 0;
};

}  // namespace brelvank::platform
