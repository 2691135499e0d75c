// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/picture_file.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_graphics_surface.h"
#include "services/error_code.h"

namespace brelvank {
namespace {

using platform::FileFailure;
using platform::MemoryFileSystem;
using platform::MemoryGraphicsSurface;

// Drives load_picture against an in-memory file system and display, and compares the outcome with
// a table of cases. Each case builds a file image, may arrange a platform failure, and names the
// stretches of display memory that must change and the error that must be raised. The load runs on
// a display filled with one known value, so the comparison covers all of display memory and not
// just the target. Every case also requires the file to be closed again, whichever way the load
// ended.
constexpr const char* picture_file = "brelvank.bin";
constexpr std::uint8_t background = 0x5A;

// Data bytes that are never the background and differ from their neighbours,
// so a skipped or shifted byte shows.
std::uint8_t data_byte(std::size_t i) { return static_cast<std::uint8_t>((i * 7 + 3) % 251 + 1); }

// Builds a 7-byte header followed by data_bytes bytes of data. The header's length and the real
// data size are separate arguments, so a file can promise more than it holds (64000 against 1000)
// or carry extra bytes (10 against 60).
std::string picture(std::uint8_t marker, std::uint16_t segment, std::uint16_t offset, std::uint16_t length,
                    std::size_t data_bytes) {
  // Words go low byte first: length 64000 is 0xFA00 and is stored as 00 FA. The brace list keeps
  // zero bytes, which a C string would end at.
  std::string file{static_cast<char>(marker),       static_cast<char>(segment & 0xFF),
                   static_cast<char>(segment >> 8), static_cast<char>(offset & 0xFF),
                   static_cast<char>(offset >> 8),  static_cast<char>(length & 0xFF),
                   static_cast<char>(length >> 8)};
  for (std::size_t i = 0; i < data_bytes; ++i) file.push_back(static_cast<char>(data_byte(i)));
  return file;
}

// A stretch of display memory that must hold data bytes from..from+count.
struct Written {
  // Counted from the start of display memory, not the header's offset: 0xA014:0 lies 0x14 * 16 =
  // 320 bytes above 0xA000:0.
  std::size_t memory_offset;
  // Counted from the first byte after the header. It is above 0 when the start of the picture
  // falls outside display memory.
  std::size_t data_from;
  std::size_t count;
};

TEST(PictureFile, LoadsTheHeaderTargetIntoDisplayMemoryOnly) {
  struct Case {
    const char* name;
    std::optional<std::string> file{};  // nothing: no such file
    std::vector<Written> written{};
    std::optional<ErrorCode> error{};
    // Runs once the file exists and before the load, so the failure is in place for the first
    // open.
    std::function<void(MemoryFileSystem&)> inject = nullptr;
    std::string load_name = picture_file;
    // A given offset replaces the header's target, and then nothing may reach display memory,
    // though short data is still an error.
    std::optional<std::uint16_t> offset{};
  };
  // Targets are segment * 16 + offset. 0x9FF0:0 is 0x100 bytes below 0xA000:0, so the first 0x100
  // data bytes are lost and the rest start at 0. Reads refused after 27 bytes leave 27 - 7 = 20
  // data bytes. When the data is short and the close is refused too, the short data decides the
  // error.
  const Case cases[] = {
      {"full screen", picture(0xFD, 0xA000, 0, 64000, 64000), {{0, 0, 64000}}, std::nullopt},
      {"marker not examined", picture(0x00, 0xA000, 0, 64000, 64000), {{0, 0, 64000}}, std::nullopt},
      {"length 0 loads nothing", picture(0xFD, 0xA000, 0, 0, 0), {}, std::nullopt},
      {"short data: what came is kept",
       picture(0xFD, 0xA000, 0, 64000, 1000),
       {{0, 0, 1000}},
       error::bad_file_mode},
      {"short header", picture(0xFD, 0xA000, 0, 64000, 0).substr(0, 5), {}, error::bad_file_mode},
      {"empty file", std::string(), {}, error::bad_file_mode},
      {"bytes after the data ignored", picture(0xFD, 0xA000, 0, 10, 60), {{0, 0, 10}}, std::nullopt},
      {"whole display memory", picture(0xFD, 0xA000, 0, 65535, 65535), {{0, 0, 65535}}, std::nullopt},
      {"offset in the header", picture(0xFD, 0xA000, 320, 320, 320), {{320, 0, 320}}, std::nullopt},
      {"same address, other segment", picture(0xFD, 0xA014, 0, 320, 320), {{320, 0, 320}}, std::nullopt},
      {"segment 0 writes nothing", picture(0xFD, 0, 0, 100, 100), {}, std::nullopt},
      {"segment 0, short", picture(0xFD, 0, 0, 100, 50), {}, error::bad_file_mode},
      {"leaves the top of display memory",
       picture(0xFD, 0xA000, 0xF000, 0x8000, 0x8000),
       {{0xF000, 0, 0x1000}},
       std::nullopt},
      {"leaves the top, short",
       picture(0xFD, 0xA000, 0xF000, 0x8000, 0x1800),
       {{0xF000, 0, 0x1000}},
       error::bad_file_mode},
      {"starts below display memory",
       picture(0xFD, 0x9FF0, 0, 0x200, 0x200),
       {{0, 0x100, 0x100}},
       std::nullopt},
      {"above display memory", picture(0xFD, 0xFFFF, 0xFFFF, 0x100, 0x100), {}, std::nullopt},
      {.name = "offset given: lands nowhere", .file = picture(0xFD, 0xA000, 0, 100, 100), .offset = 0},
      {.name = "offset given, short",
       .file = picture(0xFD, 0xA000, 0, 100, 10),
       .error = error::bad_file_mode,
       .offset = 0},
      {"missing file", std::nullopt, {}, error::file_not_found},
      {"empty name", picture(0xFD, 0xA000, 0, 10, 10), {}, error::bad_file_name_or_number, nullptr, ""},
      {"bad name", picture(0xFD, 0xA000, 0, 10, 10), {}, error::bad_file_name, nullptr, "brelvank.b?n"},
      // The open's refusals are those of a numbered file, each in the file table's test.
      {.name = "open refused as a numbered file is",
       .file = picture(0xFD, 0xA000, 0, 10, 10),
       .error = error::permission_denied,
       .inject = [](MemoryFileSystem& f) { f.fail_open(picture_file, FileFailure::sharing_violation); }},
      {.name = "read refused in the data",
       .file = picture(0xFD, 0xA000, 0, 100, 100),
       .written = {{0, 0, 20}},
       .error = error::bad_file_mode,
       .inject = [](MemoryFileSystem& f) { f.fail_reads(picture_file, FileFailure::access_denied, 27); }},
      {.name = "read: the medium fails",
       .file = picture(0xFD, 0xA000, 0, 100, 100),
       .error = error::device_io_error,
       .inject = [](MemoryFileSystem& f) { f.fail_reads(picture_file, FileFailure::medium_error, 0); }},
      {.name = "close refused after a whole load",
       .file = picture(0xFD, 0xA000, 0, 10, 10),
       .written = {{0, 0, 10}},
       .error = error::path_file_access_error,
       .inject = [](MemoryFileSystem& f) { f.fail_close(picture_file, FileFailure::access_denied); }},
      {.name = "close refused after a short load",
       .file = picture(0xFD, 0xA000, 0, 10, 5),
       .written = {{0, 0, 5}},
       .error = error::bad_file_mode,
       .inject = [](MemoryFileSystem& f) { f.fail_close(picture_file, FileFailure::access_denied); }},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    // An absent file and an empty one are different cases: an empty string still adds a file.
    if (c.file) files.add_file(picture_file, *c.file);
    if (c.inject) c.inject(files);
    MemoryGraphicsSurface display;
    display.open();
    // This fill must not count as a memory change, or the check of memory_changes() would fail for
    // cases that write nothing.
    std::ranges::fill(display.memory(), background);

    std::optional<ErrorCode> error;
    try {
      load_picture(files, display, c.load_name, c.offset);
    } catch (const ErrorRaised& raised) {
      error = raised.code;
    }

    std::vector<std::uint8_t> expected(platform::display_memory_size, background);
    for (const Written& w : c.written)
      for (std::size_t i = 0; i < w.count; ++i) expected[w.memory_offset + i] = data_byte(w.data_from + i);
    const auto memory = display.memory();
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_TRUE(std::ranges::equal(memory, expected)) << c.name;
    // Catches a load that reports a change where none is expected, which comparing contents alone
    // could miss.
    EXPECT_EQ(display.memory_changes() > 0, !c.written.empty()) << c.name;
    EXPECT_EQ(files.open_count(), 0) << c.name;
  }
}

}  // namespace
}  // namespace brelvank
