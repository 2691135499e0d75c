// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Key names of the --keys script and the PC scan codes (set 1) each sends.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brelvank::record {

// The codes of one press and release of the named key (letters, digits,
// F1..F12, Esc, Enter, Space, Tab, Backspace, arrows and the editing keys;
// names without regard to case), or nothing for an unknown name.
std::optional<std::vector<std::uint8_t>> key_press_codes(std::string_view name);

// The names key_press_codes() knows, for the help text.
std::string_view known_key_names();

}  // namespace brelvank::record
