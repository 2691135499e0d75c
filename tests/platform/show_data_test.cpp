// SPDX-License-Identifier: GPL-2.0-or-later
// The committed data files are exactly what the tool draws, and they make a
// show: the flash entries start black and cover clearly visible regions laid
// out in lighting order, on a design of entries the palette list sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "companions/shared/show_lights.h"

namespace {

namespace fs = std::filesystem;

constexpr const auto& flash_entries = brelvank::tools::light_entries;

// A file that cannot be opened gives an empty string and no error, so the callers check the size
// or that something was read.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShowData : public ::testing::Test {
 protected:
  // Runs the tool once for the whole suite, into a temporary folder named after the clock to keep
  // runs apart. Its exit status is kept for a test to check.
  static void SetUpTestSuite() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    generated = new fs::path(fs::temp_directory_path() / ("brelvank_show_data_" + std::to_string(stamp)));
    fs::create_directories(*generated);
    const std::string command = std::string("\"") + BRELVANK_DATA_TOOL + "\" \"" + generated->string() + "\"";
    tool_status = std::system(command.c_str());
  }
  static void TearDownTestSuite() {
    fs::remove_all(*generated);
    delete generated;
  }

  static fs::path committed(const char* name) { return fs::path(BRELVANK_SOURCE_DIR) / "data" / name; }

  // The list's pairs in file order, checking the ordinary layout on the way.
  static std::vector<std::pair<int, long>> palette_pairs(const std::string& text) {
    std::vector<std::pair<int, long>> pairs;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
      // Without this break, npos + 2 would wrap round to 1 and the loop would read the text again
      // from there.
      if (end == std::string::npos) break;
      const std::string line = text.substr(start, end - start);
      std::istringstream fields(line);
      int entry = -1;
      char comma = 0;
      long colour = -1;
      fields >> entry >> comma >> colour;
      // The stream is tested before peek(): reading the last number already reaches the end, and
      // peek() then sets the fail bit as it returns EOF. Requiring EOF rejects anything after the
      // colour.
      EXPECT_TRUE(fields && comma == ',' && fields.peek() == EOF) << "not entry,colour: " << line;
      EXPECT_TRUE(entry >= 0 && entry <= 255) << line;
      // The mask allows six bits in each of the three low bytes, so 63 passes and 64 does not; the
      // largest colour is 63 * 65793 = 4144959.
      EXPECT_TRUE(colour >= 0 && (colour & 0xFFC0C0C0L) == 0) << "not a palette colour: " << line;
      pairs.emplace_back(entry, colour);
      start = end + 2;
    }
    return pairs;
  }

  static inline fs::path* generated = nullptr;
  static inline int tool_status = -1;
};

TEST_F(ShowData, CommittedFilesAreTheToolsOutputByteForByte) {
  ASSERT_EQ(tool_status, 0);
  for (const char* name : {"brelvank.bin", "brelvank.qpl"}) {
    const std::string made = read_bytes(*generated / name);
    // Two unreadable files would both be empty and compare equal, so emptiness is ruled out first.
    ASSERT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == read_bytes(committed(name))) << name << " differs: run make_show_data data";
  }
}

TEST_F(ShowData, PictureIsAFullScreenImageOfDisplayMemory) {
  const std::string bin = read_bytes(committed("brelvank.bin"));
  ASSERT_EQ(bin.size(), 7u + 64000u);
  // The length is given because the literal contains zero bytes, which would otherwise end the
  // string early. The words are stored low byte first: 00 FA is FA00h, or 64000.
  const std::string header("\xFD\x00\xA0\x00\x00\x00\xFA", 7);
  EXPECT_EQ(bin.substr(0, 7), header) << "marker, segment A000h, offset 0, length 64000";
}

TEST_F(ShowData, FlashEntriesStartBlackAndLightVisibleRegionsInOrderAcrossTheScreen) {
  const std::string bin = read_bytes(committed("brelvank.bin"));
  ASSERT_EQ(bin.size(), 64007u);
  std::map<int, long> palette;
  for (const auto& [entry, colour] : palette_pairs(read_bytes(committed("brelvank.qpl")))) {
    palette[entry] = colour;
  }

  struct Region {
    long pixels = 0;
    long x_sum = 0;
    // The limits start inverted, so the first pixel sets all four. An entry with no pixels keeps
    // right - left at -321 and fails the width check.
    int left = 320, right = -1, top = 200, bottom = -1;
  };
  std::map<int, Region> regions;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Plain char may be signed, so without the cast a byte such as 250 could be counted under
      // -6.
      Region& r = regions[static_cast<std::uint8_t>(bin[static_cast<std::size_t>(7 + y * 320 + x)])];
      ++r.pixels;
      r.x_sum += x;
      r.left = std::min(r.left, x);
      r.right = std::max(r.right, x);
      r.top = std::min(r.top, y);
      r.bottom = std::max(r.bottom, y);
    }
  }

  double previous_centre = -1;
  for (int entry : flash_entries) {
    const Region& r = regions[entry];
    // Counted before palette[entry] is read, because operator[] adds a missing entry with colour
    // 0, which would then pass for black.
    EXPECT_EQ(palette.count(entry), 1u) << "entry " << entry << " is set by the list";
    EXPECT_EQ(palette[entry], 0) << "entry " << entry << " shows only while lit";
    EXPECT_GE(r.pixels, 400) << "entry " << entry;
    EXPECT_GE(r.right - r.left, 20) << "entry " << entry;
    EXPECT_GE(r.bottom - r.top, 20) << "entry " << entry;
    const double centre = r.pixels > 0 ? static_cast<double>(r.x_sum) / static_cast<double>(r.pixels) : -1;
    // Centres are mean x positions and must advance by more than 16 columns: after a centre of 40,
    // the next must exceed 56. An entry without pixels has centre -1 and fails.
    EXPECT_GT(centre, previous_centre + 16) << "entry " << entry << " lies right of the one lit before";
    previous_centre = centre;
  }

  EXPECT_GE(regions[0].pixels, 10000) << "the background shows the fade at the end";
  int design_entries = 0;
  // Covers the entries found in the picture, and the flash entries looked up above, which are
  // skipped here along with the background.
  for (const auto& [entry, region] : regions) {
    const bool flash = std::find(flash_entries.begin(), flash_entries.end(), entry) != flash_entries.end();
    if (entry == 0 || flash) continue;
    ++design_entries;
    EXPECT_EQ(palette.count(entry), 1u) << "entry " << entry << " is drawn but left to the standard palette";
    EXPECT_NE(palette[entry], 0) << "entry " << entry << " is drawn in black";
  }
  EXPECT_GE(design_entries, 10) << "a static design around the lights";
}

}  // namespace
