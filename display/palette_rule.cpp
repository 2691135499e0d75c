// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/palette_rule.h"

#include "services/error_code.h"

namespace brelvank {

std::optional<platform::PaletteRegister> palette_register_for(PaletteColour colour) {
  if (colour == leave_entry_unchanged) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(colour);
  if ((bits & invalid_colour_bits) != 0) raise_error(error::illegal_function_call);
  // The levels go to the colour registers as they are: they are the DAC's own
  // 6-bit levels, with no scaling.
  return platform::PaletteRegister{
      .red = static_cast<std::uint8_t>(bits & 0xFFu),
      .green = static_cast<std::uint8_t>((bits >> 8) & 0xFFu),
      .blue = static_cast<std::uint8_t>((bits >> 16) & 0xFFu),
  };
}

}  // namespace brelvank
