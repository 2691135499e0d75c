/*
 * Turns the name of a key into the scan code bytes of pressing and releasing it once. A lookup
 * lowers the case of the given name, walks a constant table for an exact match and builds the
 * bytes from the make code and prefix flag found there. The list of names offered to people is a
 * separate string, so a key added to the table must be added there by hand too.
 */
#include "tools/record/key_names.h"

#include <cctype>
#include <string>

namespace brelvank::record {

namespace {

struct NamedKey {
  // Must be in lower case: only the requested name is lowered before the comparison, so an entry
  // with a capital would never match.
  std::string_view name;
  std::uint8_t make;
  bool grey;  // sent with the E0h prefix, as the keys of the 101-key layout's own blocks
};

// Set 1 make codes of the US layout; the break code is the make code + 80h.
constexpr NamedKey named_keys[] = {
    {"esc", 0x01, false},    {"1", 0x02, false},         {"2", 0x03, false},
    {"3", 0x04, false},      {"4", 0x05, false},         {"5", 0x06, false},
    {"6", 0x07, false},      {"7", 0x08, false},         {"8", 0x09, false},
    {"9", 0x0A, false},      {"0", 0x0B, false},         {"minus", 0x0C, false},
    {"equals", 0x0D, false}, {"backspace", 0x0E, false}, {"tab", 0x0F, false},
    {"q", 0x10, false},      {"w", 0x11, false},         {"e", 0x12, false},
    {"r", 0x13, false},      {"t", 0x14, false},         {"y", 0x15, false},
    {"u", 0x16, false},      {"i", 0x17, false},         {"o", 0x18, false},
    {"p", 0x19, false},      {"enter", 0x1C, false},     {"a", 0x1E, false},
    {"s", 0x1F, false},      {"d", 0x20, false},         {"f", 0x21, false},
    {"g", 0x22, false},      {"h", 0x23, false},         {"j", 0x24, false},
    {"k", 0x25, false},      {"l", 0x26, false},         {"z", 0x2C, false},
    {"x", 0x2D, false},      {"c", 0x2E, false},         {"v", 0x2F, false},
    {"b", 0x30, false},      {"n", 0x31, false},         {"m", 0x32, false},
    {"comma", 0x33, false},  {"period", 0x34, false},    {"slash", 0x35, false},
    {"space", 0x39, false},  {"f1", 0x3B, false},        {"f2", 0x3C, false},
    {"f3", 0x3D, false},     {"f4", 0x3E, false},        {"f5", 0x3F, false},
    {"f6", 0x40, false},     {"f7", 0x41, false},        {"f8", 0x42, false},
    {"f9", 0x43, false},     {"f10", 0x44, false},       {"f11", 0x57, false},
    {"f12", 0x58, false},    {"home", 0x47, true},       {"up", 0x48, true},
    {"pageup", 0x49, true},  {"left", 0x4B, true},       {"right", 0x4D, true},
    {"end", 0x4F, true},     {"down", 0x50, true},       {"pagedown", 0x51, true},
    {"insert", 0x52, true},  {"delete", 0x53, true},     {"semicolon", 0x27, false},
    {"quote", 0x28, false},  {"backquote", 0x29, false}, {"backslash", 0x2B, false},
};

constexpr std::uint8_t grey_prefix = 0xE0;
constexpr std::uint8_t break_bit = 0x80;

}  // namespace

std::optional<std::vector<std::uint8_t>> key_press_codes(std::string_view name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const NamedKey& key : named_keys) {
    if (key.name != lower) continue;
    // Each make code in the table is below 80h, so setting the bit equals adding 80h: esc gives
    // 01h, 81h.
    const auto release = static_cast<std::uint8_t>(key.make | break_bit);
    // The prefix goes before both halves, so "Up" becomes E0h, 48h, E0h, C8h.
    if (key.grey) return std::vector<std::uint8_t>{grey_prefix, key.make, grey_prefix, release};
    return std::vector<std::uint8_t>{key.make, release};
  }
  // An unknown or empty name ends here; names are matched whole, with no trimming or
  // abbreviations.
  return std::nullopt;
}

std::string_view known_key_names() {
  return "a-z, 0-9, F1-F12, Esc, Enter, Space, Tab, Backspace, Up, Down, Left, Right, Home, End, "
         "PageUp, PageDown, Insert, Delete, minus, equals, comma, period, slash, semicolon, quote, "
         "backquote, backslash";
}

}  // namespace brelvank::record
