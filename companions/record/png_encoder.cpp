// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/record/png_encoder.h"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace brelvank::record {

namespace {

// Packs a picture's pixels into RGB bytes, has libspng encode them in memory and returns a copy of
// the result. The steps depend on their order: output mode, header, pixels, then the buffer. Each
// libspng status passes through check, which throws on a nonzero code, and ContextFree then
// releases the context during unwinding.
struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

void check(int result, const char* what) {
  if (result != 0)
    throw std::runtime_error(std::string("PNG encoder: ") + what + ": " + spng_strerror(result));
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Image& image) {
  std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) throw std::bad_alloc();
  check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1), "buffer");
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(image.width);
  header.height = static_cast<std::uint32_t>(image.height);
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  check(spng_set_ihdr(context.get(), &header), "header");

  // The top byte of each pixel is dropped: 0xFF102030 becomes 10 20 30, the three bytes per pixel
  // that truecolour at depth 8 calls for.
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const std::uint32_t pixel : image.pixels) {
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  check(spng_encode_image(context.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
        "image");
  std::size_t length = 0;
  int error = 0;
  void* buffer = spng_get_png_buffer(context.get(), &length, &error);
  check(error, "output");
  // The buffer is the caller's to free, with the C allocator.
  std::unique_ptr<void, decltype(&std::free)> owned(buffer, &std::free);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  // The vector copies the bytes before owned frees the buffer.
  return {bytes, bytes + length};
}

}  // namespace brelvank::record
