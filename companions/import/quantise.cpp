// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/import/quantise.h"

#include <libimagequant.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace brelvank::tools {

namespace {

// Reduces an image with libimagequant, whose calls must come in order: attributes, image,
// importance, palette search, dithering, remapping. Each library object sits in a unique_ptr with
// one of these deleters, so a throw at any step frees what was made before it. Indices and palette
// are copied out before those objects go.
struct AttrFree {
  void operator()(liq_attr* a) const { liq_attr_destroy(a); }
};
struct ImageFree {
  void operator()(liq_image* i) const { liq_image_destroy(i); }
};
struct ResultFree {
  void operator()(liq_result* r) const { liq_result_destroy(r); }
};

// Turns a library status into an exception; what names the step that failed, and the number is the
// library's own code.
void check(liq_error error, const char* what) {
  if (error != LIQ_OK) {
    throw std::runtime_error(std::string("colour reduction failed: ") + what + " (" + std::to_string(error) +
                             ")");
  }
}

}  // namespace

Quantised quantise(const Image& picture, std::span<const std::uint8_t> importance, int max_colours) {
  const int width = picture.width;
  const int height = picture.height;
  // The reducer takes RGBA bytes, and keeps a pointer to them until it is done.
  const std::vector<std::uint8_t> rgba = rgba_bytes(picture);
  std::unique_ptr<liq_attr, AttrFree> attr(liq_attr_create());
  if (!attr) throw std::bad_alloc();
  check(liq_set_max_colors(attr.get(), max_colours), "colour count");
  // The slowest and best search: one picture of 64000 pixels takes well
  // under a second.
  check(liq_set_speed(attr.get(), 1), "speed");
  // The pixel bytes are declared before this handle, so they are destroyed after it. The final 0
  // asks for the library's default gamma.
  std::unique_ptr<liq_image, ImageFree> image(
      liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0));
  if (!image) throw std::runtime_error("colour reduction failed: picture");
  if (!importance.empty()) {
    std::vector<unsigned char> map(importance.begin(), importance.end());
    // The map ends with this block, so the library is told to keep its own copy.
    check(liq_image_set_importance_map(image.get(), map.data(), map.size(), LIQ_COPY_PIXELS), "importance");
  }
  liq_result* result_pointer = nullptr;
  check(liq_image_quantize(image.get(), attr.get(), &result_pointer), "palette");
  std::unique_ptr<liq_result, ResultFree> result(result_pointer);
  // Dithering is applied during remapping, so the level has to be set before that call.
  check(liq_set_dithering_level(result.get(), 1.0f), "dithering");
  Quantised quantised;
  quantised.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  check(
      liq_write_remapped_image(result.get(), image.get(), quantised.indices.data(), quantised.indices.size()),
      "remapping");
  // Read after remapping, which may still adjust the colours. The palette belongs to the result
  // and may hold fewer than max_colours entries.
  const liq_palette* palette = liq_get_palette(result.get());
  for (unsigned i = 0; i < palette->count; ++i) {
    quantised.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
  }
  return quantised;
}

}  // namespace brelvank::tools
