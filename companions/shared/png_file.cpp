// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/shared/png_file.h"

#include <fcntl.h>
#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "companions/shared/tool_errors.h"

namespace brelvank::tools {

namespace {

constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Chunks beyond these sizes are refused rather than held in memory.
constexpr std::size_t largest_chunk = 64u << 20;
constexpr std::size_t largest_chunk_cache = 128u << 20;
// Larger files are refused before they are read: every picture ends on a
// screen of 320x200 pixels, and memory is not spent on more.
constexpr std::uintmax_t largest_file = 64u << 20;

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

[[noreturn]] void damaged(const std::string& path, int error) {
  throw FileProblem(path + ": not a readable PNG file (" + spng_strerror(error) + ")");
}

[[noreturn]] void unreadable(const std::string& path, int error_number) {
  throw FileProblem(path + ": cannot be read (" + std::strerror(error_number) + ")");
}

// What a name is when it is not a file of bytes that ends.
const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "an entry of an unknown kind";
}

// The whole file, refused before a byte is read when it is no regular file
// (a pipe would block, a device never end) or larger than any picture taken.
// Opened without blocking, so that a named pipe with no writer cannot hold
// the program at the open.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) unreadable(path, errno);
  struct DescriptorClose {
    int descriptor;
    ~DescriptorClose() { ::close(descriptor); }
  } closer{descriptor};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) unreadable(path, errno);
  if (S_ISDIR(status.st_mode)) unreadable(path, EISDIR);
  if (!S_ISREG(status.st_mode))
    throw FileProblem(path + ": not a file but " + std::string(kind_of(status.st_mode)));
  if (static_cast<std::uintmax_t>(status.st_size) > largest_file) {
    throw FileProblem(path + ": too large for a picture (" + std::to_string(status.st_size) +
                      " bytes; at most " + std::to_string(largest_file >> 20) + " MiB are taken)");
  }
  // One byte more than the size, to see a file that grew since.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(descriptor, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) unreadable(path, errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > static_cast<std::size_t>(status.st_size))
    throw FileProblem(path + ": changed while it was read");
  bytes.resize(done);
  return bytes;
}

// Indices of 1, 2 or 4 bits come packed, leftmost pixel in the high bits,
// each row starting on a byte.
std::vector<std::uint8_t> unpack_indices(const std::vector<std::uint8_t>& packed, int width, int height,
                                         int bit_depth) {
  if (bit_depth == 8) return packed;
  const std::size_t row_bytes =
      (static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_depth) + 7) / 8;
  const int per_byte = 8 / bit_depth;
  const unsigned mask = (1u << bit_depth) - 1;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t byte =
          packed[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / per_byte)];
      const int shift = 8 - bit_depth * (x % per_byte + 1);
      indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>((byte >> shift) & mask);
    }
  }
  return indices;
}

std::uint32_t big_endian_32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The decoder refuses a side of 0 pixels with the same error as one too
// large; the header, the first chunk, tells the two apart.
[[noreturn]] void wrong_size(const std::string& path, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t sides_at = png_signature.size() + 8;
  if (bytes.size() >= sides_at + 8) {
    const std::uint32_t width = big_endian_32(bytes, sides_at);
    const std::uint32_t height = big_endian_32(bytes, sides_at + 4);
    if (width == 0 || height == 0) {
      throw FileProblem(path + ": the picture has no pixels: it is " + std::to_string(width) + " x " +
                        std::to_string(height));
    }
  }
  throw FileProblem(path + ": the picture is larger than " + std::to_string(largest_png_side) + " x " +
                    std::to_string(largest_png_side) + " pixels");
}

// A palette chunk longer than 256 colours, which the decoder only reports
// as a bad chunk length: worth a message of its own. The chunks are walked
// by their lengths up to the first image data.
void check_palette_size(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::size_t at = png_signature.size();
  while (at + 8 <= bytes.size()) {
    const std::uint32_t length = big_endian_32(bytes, at);
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    if (type == "PLTE" && length > 3 * 256) {
      throw FileProblem(path + ": its palette has " + std::to_string(length / 3) +
                        " colours; a PNG palette has at most 256");
    }
    if (type == "IDAT" || type == "IEND") return;
    at += 12 + static_cast<std::size_t>(length);
  }
}

void check(int error, const char* what) {
  if (error != 0) throw std::runtime_error(std::string("PNG encoder: ") + what + ": " + spng_strerror(error));
}

std::vector<std::uint8_t> encode(spng_ctx* context, std::span<const std::uint8_t> image) {
  check(spng_encode_image(context, image.data(), image.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
        "encoding");
  int error = 0;
  std::size_t length = 0;
  void* buffer = spng_get_png_buffer(context, &length, &error);
  check(error, "buffer");
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::vector<std::uint8_t> file(bytes, bytes + length);
  std::free(buffer);
  return file;
}

Context encoder(int width, int height, std::uint8_t colour_type) {
  Context context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) throw std::bad_alloc();
  check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1), "options");
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(width);
  header.height = static_cast<std::uint32_t>(height);
  header.bit_depth = 8;
  header.color_type = colour_type;
  check(spng_set_ihdr(context.get(), &header), "header");
  return context;
}

}  // namespace

PngPicture read_png(const std::string& path) { return read_png_bytes(read_bytes(path), path); }

PngPicture read_png_bytes(std::span<const std::uint8_t> bytes, const std::string& path) {
  if (bytes.size() < png_signature.size() ||
      !std::equal(png_signature.begin(), png_signature.end(), bytes.begin())) {
    throw FileProblem(path + ": not a PNG file");
  }
  check_palette_size(path, bytes);
  Context context(spng_ctx_new(0));
  if (!context) throw std::bad_alloc();
  spng_ctx* c = context.get();
  spng_set_image_limits(c, largest_png_side, largest_png_side);
  spng_set_chunk_limits(c, largest_chunk, largest_chunk_cache);
  if (int e = spng_set_png_buffer(c, bytes.data(), bytes.size()); e != 0) damaged(path, e);

  spng_ihdr header{};
  if (int e = spng_get_ihdr(c, &header); e != 0) {
    if (e == SPNG_EWIDTH || e == SPNG_EHEIGHT || e == SPNG_EUSER_WIDTH || e == SPNG_EUSER_HEIGHT)
      wrong_size(path, bytes);
    damaged(path, e);
  }
  PngPicture picture;
  static_cast<Image&>(picture) = Image(static_cast<int>(header.width), static_cast<int>(header.height));
  picture.indexed = header.color_type == SPNG_COLOR_TYPE_INDEXED;

  if (picture.indexed) {
    spng_plte plte{};
    if (int e = spng_get_plte(c, &plte); e != 0) damaged(path, e);
    std::array<std::uint8_t, 256> alpha{};
    alpha.fill(255);
    spng_trns trns{};
    if (spng_get_trns(c, &trns) == 0) {
      for (std::uint32_t i = 0; i < trns.n_type3_entries && i < alpha.size(); ++i)
        alpha[i] = trns.type3_alpha[i];
    }
    for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
      picture.palette.push_back({plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue});
      picture.palette_alpha.push_back(alpha[i]);
    }
    std::size_t size = 0;
    if (int e = spng_decoded_image_size(c, SPNG_FMT_PNG, &size); e != 0) damaged(path, e);
    std::vector<std::uint8_t> packed(size);
    if (int e = spng_decode_image(c, packed.data(), packed.size(), SPNG_FMT_PNG, 0); e != 0) damaged(path, e);
    picture.indices = unpack_indices(packed, picture.width, picture.height, header.bit_depth);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      const std::uint8_t index = picture.indices[i];
      if (index >= picture.palette.size()) {
        throw FileProblem(path + ": a pixel uses palette index " + std::to_string(index) +
                          ", but the palette has only " + std::to_string(picture.palette.size()) +
                          " colours");
      }
      picture.pixels[i] = argb(picture.palette[index], alpha[index]);
    }
    return picture;
  }

  // Decoded as RGBA bytes into the pixels' own memory, then turned into
  // pixels where they lie, so that a large picture is held once.
  auto* bytes_out = reinterpret_cast<std::uint8_t*>(picture.pixels.data());
  if (int e = spng_decode_image(c, bytes_out, picture.pixels.size() * 4, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
      e != 0) {
    damaged(path, e);
  }
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint8_t* p = bytes_out + 4 * i;
    picture.pixels[i] = argb(p[0], p[1], p[2], p[3]);
  }
  return picture;
}

std::vector<std::uint8_t> indexed_png(int width, int height, std::span<const std::uint8_t> indices,
                                      std::span<const Rgb> palette, bool tall_pixels) {
  Context context = encoder(width, height, SPNG_COLOR_TYPE_INDEXED);
  spng_plte plte{};
  plte.n_entries = static_cast<std::uint32_t>(palette.size());
  for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
    plte.entries[i] = {palette[i].red, palette[i].green, palette[i].blue, 255};
  }
  check(spng_set_plte(context.get(), &plte), "palette");
  if (tall_pixels) {
    // Pixels per unit: 6 across, 5 down, so a pixel is 1.2 times as tall as wide.
    spng_phys phys{6, 5, 0};
    check(spng_set_phys(context.get(), &phys), "pixel aspect");
  }
  return encode(context.get(), indices);
}

std::vector<std::uint8_t> rgb_png(const Image& image) {
  Context context = encoder(image.width, image.height, SPNG_COLOR_TYPE_TRUECOLOR);
  return encode(context.get(), rgb_bytes(image));
}

std::vector<std::uint8_t> rgba_png(const Image& image) {
  Context context = encoder(image.width, image.height, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
  return encode(context.get(), rgba_bytes(image));
}

}  // namespace brelvank::tools
