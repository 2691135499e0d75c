// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/record/key_names.h"

#include <cctype>
#include <string>

#include "platform/pc_key_sends.h"
#include "platform/pc_scan_codes.h"

namespace brelvank::record {

namespace {

using platform::grey;
using platform::key;
namespace scan = platform::scan;

// Turns the name of a key into the bytes a PC keyboard sends when it is pressed and let go.
// key_press_codes() lowers the name, searches the table from the top and builds the make and break
// codes from the entry it finds. The table and the list for the help text are separate, so a new
// key has to be added to both.
struct NamedKey {
  // Must be in lower case here, because the lookup compares it with a lowered name; an entry with
  // a capital would never match.
  std::string_view name;
  platform::PcKey key;  // grey: the keys of the 101-key layout's own blocks
};

// The keys of the US layout.
constexpr NamedKey named_keys[] = {
    {"esc", key(scan::escape)},
    {"1", key(scan::digit_1)},
    {"2", key(scan::digit_2)},
    {"3", key(scan::digit_3)},
    {"4", key(scan::digit_4)},
    {"5", key(scan::digit_5)},
    {"6", key(scan::digit_6)},
    {"7", key(scan::digit_7)},
    {"8", key(scan::digit_8)},
    {"9", key(scan::digit_9)},
    {"0", key(scan::digit_0)},
    {"minus", key(scan::minus)},
    {"equals", key(scan::equals)},
    {"backspace", key(scan::backspace)},
    {"tab", key(scan::tab)},
    {"q", key(scan::q)},
    {"w", key(scan::w)},
    {"e", key(scan::e)},
    {"r", key(scan::r)},
    {"t", key(scan::t)},
    {"y", key(scan::y)},
    {"u", key(scan::u)},
    {"i", key(scan::i)},
    {"o", key(scan::o)},
    {"p", key(scan::p)},
    {"enter", key(scan::enter)},
    {"a", key(scan::a)},
    {"s", key(scan::s)},
    {"d", key(scan::d)},
    {"f", key(scan::f)},
    {"g", key(scan::g)},
    {"h", key(scan::h)},
    {"j", key(scan::j)},
    {"k", key(scan::k)},
    {"l", key(scan::l)},
    {"z", key(scan::z)},
    {"x", key(scan::x)},
    {"c", key(scan::c)},
    {"v", key(scan::v)},
    {"b", key(scan::b)},
    {"n", key(scan::n)},
    {"m", key(scan::m)},
    {"comma", key(scan::comma)},
    {"period", key(scan::period)},
    {"slash", key(scan::slash)},
    {"space", key(scan::space)},
    {"f1", key(scan::f1)},
    {"f2", key(scan::f2)},
    {"f3", key(scan::f3)},
    {"f4", key(scan::f4)},
    {"f5", key(scan::f5)},
    {"f6", key(scan::f6)},
    {"f7", key(scan::f7)},
    {"f8", key(scan::f8)},
    {"f9", key(scan::f9)},
    {"f10", key(scan::f10)},
    {"f11", key(scan::f11)},
    {"f12", key(scan::f12)},
    {"home", grey(scan::home)},
    {"up", grey(scan::up)},
    {"pageup", grey(scan::page_up)},
    {"left", grey(scan::left)},
    {"right", grey(scan::right)},
    {"end", grey(scan::end)},
    {"down", grey(scan::down)},
    {"pagedown", grey(scan::page_down)},
    {"insert", grey(scan::insert)},
    {"delete", grey(scan::del)},
    {"semicolon", key(scan::semicolon)},
    {"quote", key(scan::apostrophe)},
    {"backquote", key(scan::grave)},
    {"backslash", key(scan::backslash)},
};

}  // namespace

// Gives two bytes for a plain key and four for a grey one; the release follows the press at once,
// with no hold between them. An empty name matches no entry and so gives nothing.
std::optional<std::vector<std::uint8_t>> key_press_codes(std::string_view name) {
  std::string lower;
  // tolower() is undefined for negative values other than EOF, which a plain char above 127 can
  // be, so it goes through unsigned char first. "PageUp" becomes "pageup".
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const NamedKey& named : named_keys) {
    if (named.name != lower) continue;
    const std::uint8_t make = named.key.code;
    const std::uint8_t release = scan::break_of(make);
    // The prefix belongs to each code, not to the pair, so it is sent before the release as well.
    // In set 1 the grey Up key gives E0 48 E0 C8, while Esc gives just 01 81.
    if (named.key.grey) return std::vector<std::uint8_t>{scan::grey_prefix, make, scan::grey_prefix, release};
    return std::vector<std::uint8_t>{make, release};
  }
  return std::nullopt;
}

// Written by hand, not built from named_keys. The capitals are for reading only, since the lookup
// ignores case. The view points to a literal, so it stays valid for the whole run.
std::string_view known_key_names() {
  return "a-z, 0-9, F1-F12, Esc, Enter, Space, Tab, Backspace, Up, Down, Left, Right, Home, End, "
         "PageUp, PageDown, Insert, Delete, minus, equals, comma, period, slash, semicolon, quote, "
         "backquote, backslash";
}

}  // namespace brelvank::record
