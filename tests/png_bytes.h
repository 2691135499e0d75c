// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// PNG files put together chunk by chunk, for pictures the programs must
// take (packed indices) or refuse (an oversized palette, a broken checksum).

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brelvank::tools {

inline void put_chunk(std::vector<std::uint8_t>& png, const std::string& type,
                      const std::vector<std::uint8_t>& data) {
  const auto put32 = [&png](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  put32(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Rows are given packed as the file holds them, without filter bytes; a
// transparency chunk follows the palette when given.
inline std::vector<std::uint8_t> raw_png(std::uint32_t width, std::uint32_t height, std::uint8_t colour_type,
                                         std::uint8_t bit_depth, const std::vector<std::uint8_t>& plte,
                                         const std::vector<std::vector<std::uint8_t>>& rows,
                                         const std::vector<std::uint8_t>& trns = {}) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  for (std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  header.insert(header.end(), {bit_depth, colour_type, 0, 0, 0});
  put_chunk(png, "IHDR", header);
  if (!plte.empty()) put_chunk(png, "PLTE", plte);
  if (!trns.empty()) put_chunk(png, "tRNS", trns);
  std::vector<std::uint8_t> raw;
  for (const auto& row : rows) {
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", {});
  return png;
}

}  // namespace brelvank::tools
