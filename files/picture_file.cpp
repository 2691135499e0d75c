// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/picture_file.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "files/file_errors.h"
#include "files/file_name.h"
#include "services/error_code.h"

namespace brelvank {

namespace {

constexpr std::size_t header_size = 7;
// Display memory of the graphics screen, as a linear real-mode address.
constexpr std::uint32_t display_start = 0xA0000;
constexpr std::uint32_t display_end = display_start + platform::display_memory_size;

// A read of a picture that the platform refuses: the medium's own failures
// keep their codes, every other refusal is a bad file.
[[noreturn]] void raise_read_failure(const platform::FileError& failure) {
  switch (failure.failure) {
    case platform::FileFailure::sharing_violation:
      raise_error(error::permission_denied);
    case platform::FileFailure::medium_error:
      raise_error(error::device_io_error);
    default:
      raise_error(error::bad_file_mode);
  }
}

// Reads until into is full or the file ends; the count read. Throws the
// platform's FileError.
std::size_t read_fully(platform::FileSystem& files, platform::FileHandle handle,
                       std::span<std::uint8_t> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const std::size_t count = files.read(handle, into.subspan(done));
    if (count == 0) break;
    done += std::min(count, into.size() - done);
  }
  return done;
}

// Reads count bytes and drops them: the part of a target that lies outside
// display memory, which this system has no other memory for.
std::size_t read_and_discard(platform::FileSystem& files, platform::FileHandle handle, std::size_t count) {
  std::array<std::uint8_t, 4096> scratch;
  std::size_t done = 0;
  while (done < count) {
    const std::size_t piece = std::min(count - done, scratch.size());
    const std::size_t got = read_fully(files, handle, std::span(scratch).first(piece));
    done += got;
    if (got < piece) break;
  }
  return done;
}

// Reads into display memory; what came is shown even when a read fails.
std::size_t read_into_display(platform::FileSystem& files, platform::FileHandle handle,
                              platform::GraphicsSurface& display, std::span<std::uint8_t> target) {
  std::size_t done = 0;
  const auto offset = static_cast<std::size_t>(target.data() - display.memory().data());
  try {
    while (done < target.size()) {
      const std::size_t count = files.read(handle, target.subspan(done));
      if (count == 0) break;
      done += std::min(count, target.size() - done);
    }
  } catch (const platform::FileError&) {
    if (done > 0) display.memory_range_changed(offset, done);
    throw;
  }
  if (done > 0) display.memory_range_changed(offset, done);
  return done;
}

struct Header {
  std::uint16_t segment;
  std::uint16_t offset;
  std::uint16_t length;
};

Header parse_header(const std::array<std::uint8_t, header_size>& bytes) {
  // Byte 0 is the marker (FDh); it is never examined.
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  };
  return Header{word(1), word(3), word(5)};
}

// Copies the data to linear addresses start.. in file order. Only the part
// inside display memory is written (at linear address - A0000h); a target
// that leaves it, wholly or in part, has the rest read and dropped, so no
// header can make the load write anywhere else. True when every byte came.
bool load_data(platform::FileSystem& files, platform::FileHandle handle, platform::GraphicsSurface& display,
               std::uint32_t start, std::uint32_t length) {
  const std::uint32_t end = start + length;
  const std::uint32_t inside_start = std::clamp(start, display_start, display_end);
  const std::uint32_t inside_end = std::clamp(end, display_start, display_end);
  const std::uint32_t before = std::min(end, inside_start) - std::min(start, inside_start);

  if (read_and_discard(files, handle, before) < before) return false;
  if (inside_end > inside_start) {
    const auto target = display.memory().subspan(inside_start - display_start, inside_end - inside_start);
    if (read_into_display(files, handle, display, target) < target.size()) return false;
  }
  const std::uint32_t after = std::max(end, inside_end) - std::max(start, inside_end);
  return read_and_discard(files, handle, after) == after;
}

// The picture's own channel: closed on every way out, a refusal of that
// close mattering only when nothing else went wrong.
class Channel {
 public:
  Channel(platform::FileSystem& files, platform::FileHandle handle) : files_(files), handle_(handle) {}
  ~Channel() {
    if (!open_) return;
    try {
      files_.close(handle_);
    } catch (const platform::FileError&) {
    }
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  platform::FileHandle handle() const { return handle_; }
  // Throws the platform's FileError.
  void close() {
    open_ = false;
    files_.close(handle_);
  }

 private:
  platform::FileSystem& files_;
  platform::FileHandle handle_;
  bool open_ = true;
};

}  // namespace

void load_picture(platform::FileSystem& files, platform::GraphicsSurface& display, std::string_view name,
                  std::optional<std::uint16_t> offset) {
  check_file_name(files, name);
  Channel channel(files, open_or_raise(files, std::string(name)));

  bool complete = false;
  try {
    std::array<std::uint8_t, header_size> bytes{};
    if (read_fully(files, channel.handle(), bytes) == header_size) {
      const Header header = parse_header(bytes);
      if (offset) {
        complete = read_and_discard(files, channel.handle(), header.length) == header.length;
      } else {
        const std::uint32_t start = 16u * header.segment + header.offset;
        complete = load_data(files, channel.handle(), display, start, header.length);
      }
    }
  } catch (const platform::FileError& failure) {
    raise_read_failure(failure);
  }

  try {
    channel.close();
  } catch (const platform::FileError& failure) {
    if (complete) raise_transfer_failure(failure);
  }
  if (!complete) raise_error(error::bad_file_mode);
}

}  // namespace brelvank
