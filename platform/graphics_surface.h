// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The 320x200, 256-colour surface: 64 KB of display memory and a palette of
// 256 entries with 6-bit components, shown live.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace brelvank::platform {

inline constexpr std::size_t display_memory_size = 65536;
inline constexpr int surface_width = 320;
inline constexpr int surface_height = 200;
inline constexpr std::size_t visible_bytes = 64000;
inline constexpr std::size_t palette_entries = 256;

// One palette register as the VGA colour registers hold it: 0..63 each.
struct PaletteRegister {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PaletteRegister&, const PaletteRegister&) = default;
};

// Thrown by open() when the window, renderer or texture cannot be had.
struct SurfaceUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class GraphicsSurface {
 public:
  virtual ~GraphicsSurface() = default;

  // Whether a display can be reached at all (the capability test).
  virtual bool available() = 0;
  // Opens the surface with display memory cleared to 0; throws SurfaceUnavailable.
  virtual void open() = 0;
  // Shows the final state once more, then takes the surface away. No-op when closed.
  virtual void close() = 0;
  virtual bool is_open() const = 0;

  // Display memory, linear A0000h..AFFFFh; call memory_changed() after writing it.
  virtual std::span<std::uint8_t, display_memory_size> memory() = 0;
  virtual void memory_changed() = 0;
  // Only length bytes from offset were written: a surface that shows just
  // what changed can do less. By default all of memory counts as changed.
  virtual void memory_range_changed(std::size_t offset, std::size_t length) {
    static_cast<void>(offset);
    static_cast<void>(length);
    memory_changed();
  }

  // Palette writes take effect at the next presentation, with no wait.
  virtual void set_palette_register(std::uint8_t index, PaletteRegister colour) = 0;
  virtual PaletteRegister palette_register(std::uint8_t index) const = 0;
};

}  // namespace brelvank::platform
