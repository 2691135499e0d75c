// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/terminal_key_decoder.h"

#include <array>

#include "platform/pc_scan_codes.h"

namespace brelvank::platform {

namespace {

constexpr std::uint8_t mod_shift = 0x01;
constexpr std::uint8_t mod_alt = 0x02;
constexpr std::uint8_t mod_ctrl = 0x04;

// A PC key stroke: the key, and the modifiers held around it.
struct Stroke {
  PcKey key;
  std::uint8_t modifiers = 0;
};

constexpr Stroke grey(std::uint8_t code, std::uint8_t modifiers = 0) { return {{code, true}, modifiers}; }
constexpr Stroke plain(std::uint8_t code, std::uint8_t modifiers = 0) { return {{code, false}, modifiers}; }

void put_stroke(std::vector<std::uint8_t>& codes, Stroke stroke) {
  const PcKey key = stroke.key;
  if (key.code == 0) return;
  if ((stroke.modifiers & mod_shift) != 0) codes.push_back(scan::left_shift);
  if ((stroke.modifiers & mod_ctrl) != 0) codes.push_back(scan::ctrl);
  if ((stroke.modifiers & mod_alt) != 0) codes.push_back(scan::alt);
  if (key.grey) codes.push_back(scan::grey_prefix);
  codes.push_back(key.code);
  if (key.grey) codes.push_back(scan::grey_prefix);
  codes.push_back(scan::break_of(key.code));
  if ((stroke.modifiers & mod_alt) != 0) codes.push_back(scan::break_of(scan::alt));
  if ((stroke.modifiers & mod_ctrl) != 0) codes.push_back(scan::break_of(scan::ctrl));
  if ((stroke.modifiers & mod_shift) != 0) codes.push_back(scan::break_of(scan::left_shift));
}

// A table of 128 strokes, indexed by an ASCII byte, filled in from rows.
using ByteTable = std::array<Stroke, 128>;

struct ByteRow {
  char byte;
  Stroke stroke;
};

template <std::size_t n>
constexpr ByteTable byte_table(const ByteRow (&rows)[n]) {
  ByteTable table{};
  for (const ByteRow& row : rows) table[static_cast<std::size_t>(row.byte)] = row.stroke;
  return table;
}

// What each byte below 80h types on the US layout.
constexpr ByteTable ascii_keys = [] {
  struct Row {
    std::uint8_t code;
    char normal;
    char shifted;
  };
  constexpr Row rows[] = {
      {scan::digit_1, '1', '!'},
      {scan::digit_2, '2', '@'},
      {scan::digit_3, '3', '#'},
      {scan::digit_4, '4', '$'},
      {scan::digit_5, '5', '%'},
      {scan::digit_6, '6', '^'},
      {scan::digit_7, '7', '&'},
      {scan::digit_8, '8', '*'},
      {scan::digit_9, '9', '('},
      {scan::digit_0, '0', ')'},
      {scan::minus, '-', '_'},
      {scan::equals, '=', '+'},
      {scan::q, 'q', 'Q'},
      {scan::w, 'w', 'W'},
      {scan::e, 'e', 'E'},
      {scan::r, 'r', 'R'},
      {scan::t, 't', 'T'},
      {scan::y, 'y', 'Y'},
      {scan::u, 'u', 'U'},
      {scan::i, 'i', 'I'},
      {scan::o, 'o', 'O'},
      {scan::p, 'p', 'P'},
      {scan::left_bracket, '[', '{'},
      {scan::right_bracket, ']', '}'},
      {scan::a, 'a', 'A'},
      {scan::s, 's', 'S'},
      {scan::d, 'd', 'D'},
      {scan::f, 'f', 'F'},
      {scan::g, 'g', 'G'},
      {scan::h, 'h', 'H'},
      {scan::j, 'j', 'J'},
      {scan::k, 'k', 'K'},
      {scan::l, 'l', 'L'},
      {scan::semicolon, ';', ':'},
      {scan::apostrophe, '\'', '"'},
      {scan::grave, '`', '~'},
      {scan::backslash, '\\', '|'},
      {scan::z, 'z', 'Z'},
      {scan::x, 'x', 'X'},
      {scan::c, 'c', 'C'},
      {scan::v, 'v', 'V'},
      {scan::b, 'b', 'B'},
      {scan::n, 'n', 'N'},
      {scan::m, 'm', 'M'},
      {scan::comma, ',', '<'},
      {scan::period, '.', '>'},
      {scan::slash, '/', '?'},
      {scan::space, ' ', 0},
  };
  ByteTable keys{};
  for (const Row& row : rows) {
    keys[static_cast<std::size_t>(row.normal)] = plain(row.code);
    if (row.shifted != 0) keys[static_cast<std::size_t>(row.shifted)] = plain(row.code, mod_shift);
  }
  // The control bytes: Ctrl with the letter 40h above, except those that
  // have keys of their own.
  for (std::size_t byte = 1; byte < 0x20; ++byte) keys[byte] = plain(keys['a' + byte - 1].key.code, mod_ctrl);
  keys[0x0D] = plain(scan::enter);
  keys[0x09] = plain(scan::tab);
  keys[0x08] = plain(scan::backspace);  // as some terminals send it
  keys[0x7F] = plain(scan::backspace);
  keys[0x1B] = plain(scan::escape);
  keys[0x00] = plain(scan::digit_2, mod_ctrl);  // Ctrl+Space and Ctrl+@ on a terminal
  keys[0x1C] = plain(scan::backslash, mod_ctrl);
  keys[0x1D] = plain(scan::right_bracket, mod_ctrl);
  keys[0x1E] = plain(scan::digit_6, mod_ctrl);
  keys[0x1F] = plain(scan::minus, mod_ctrl);
  return keys;
}();

// The key a terminal byte below 80h stands for.
constexpr Stroke key_for_byte(std::uint8_t byte) {
  return byte < ascii_keys.size() ? ascii_keys[byte] : Stroke{};
}

// The upper half of the PC character set, by Unicode code point.
constexpr std::array<std::uint16_t, 128> pc_upper_half{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// A character of the PC set beyond ASCII is typed as on the PC: Alt held
// while the keypad types its number.
void put_alt_keypad(std::vector<std::uint8_t>& codes, int value) {
  codes.push_back(scan::alt);
  const int digits[] = {value / 100, value / 10 % 10, value % 10};
  bool leading = true;
  for (int digit : digits) {
    if (leading && digit == 0) continue;
    leading = false;
    const std::uint8_t code = scan::keypad_digits[digit];
    codes.push_back(code);
    codes.push_back(scan::break_of(code));
  }
  codes.push_back(scan::break_of(scan::alt));
}

void put_code_point(std::vector<std::uint8_t>& codes, std::uint32_t code_point, std::uint8_t modifiers) {
  if (code_point < 0x80) {
    Stroke stroke = key_for_byte(static_cast<std::uint8_t>(code_point));
    stroke.modifiers |= modifiers;
    put_stroke(codes, stroke);
    return;
  }
  for (std::size_t i = 0; i < pc_upper_half.size(); ++i) {
    if (pc_upper_half[i] == code_point) {
      put_alt_keypad(codes, static_cast<int>(0x80 + i));
      return;
    }
  }
}

// The modifiers of an xterm-style parameter: 1 + Shift 1, Alt 2, Ctrl 4,
// Meta 8 (taken as Alt). Absent means none; out of range, not a key at all.
constexpr int no_key = -1;
int modifiers_of(int parameter) {
  if (parameter < 0) return 0;
  if (parameter < 1 || parameter > 16) return no_key;
  const int bits = parameter - 1;
  int modifiers = 0;
  if ((bits & 1) != 0) modifiers |= mod_shift;
  if ((bits & 2) != 0 || (bits & 8) != 0) modifiers |= mod_alt;
  if ((bits & 4) != 0) modifiers |= mod_ctrl;
  return modifiers;
}

// The cursor and function keys named by a final letter (CSI and SS3 alike).
constexpr ByteTable letter_keys = byte_table({
    {'A', grey(scan::up)},
    {'B', grey(scan::down)},
    {'C', grey(scan::right)},
    {'D', grey(scan::left)},
    {'H', grey(scan::home)},
    {'F', grey(scan::end)},
    {'E', plain(scan::keypad_5)},
    {'P', plain(scan::f1)},
    {'Q', plain(scan::f2)},
    {'R', plain(scan::f3)},
    {'S', plain(scan::f4)},
});

constexpr Stroke key_of_letter(std::uint8_t letter) {
  return letter < letter_keys.size() ? letter_keys[letter] : Stroke{};
}

// The keys of the VT220 form, ESC [ number ~, by number.
constexpr std::array<Stroke, 35> number_keys = [] {
  std::array<Stroke, 35> keys{};
  keys[1] = keys[7] = grey(scan::home);  // Home (Find), rxvt Home
  keys[2] = grey(scan::insert);
  keys[3] = grey(scan::del);
  keys[4] = keys[8] = grey(scan::end);  // End (Select), rxvt End
  keys[5] = grey(scan::page_up);
  keys[6] = grey(scan::page_down);
  keys[11] = plain(scan::f1);
  keys[12] = plain(scan::f2);
  keys[13] = plain(scan::f3);
  keys[14] = plain(scan::f4);
  keys[15] = plain(scan::f5);
  keys[17] = plain(scan::f6);
  keys[18] = plain(scan::f7);
  keys[19] = plain(scan::f8);
  keys[20] = plain(scan::f9);
  keys[21] = plain(scan::f10);
  keys[23] = plain(scan::f11);
  keys[24] = plain(scan::f12);
  // F13 to F20 of the Linux console and rxvt are their Shift+F3 to Shift+F10.
  keys[25] = plain(scan::f3, mod_shift);
  keys[26] = plain(scan::f4, mod_shift);
  keys[28] = plain(scan::f5, mod_shift);
  keys[29] = plain(scan::f6, mod_shift);
  keys[31] = plain(scan::f7, mod_shift);
  keys[32] = plain(scan::f8, mod_shift);
  keys[33] = plain(scan::f9, mod_shift);
  keys[34] = plain(scan::f10, mod_shift);
  return keys;
}();

Stroke key_of_number(int number) {
  return number >= 0 && static_cast<std::size_t>(number) < number_keys.size()
             ? number_keys[static_cast<std::size_t>(number)]
             : Stroke{};
}

// The keypad in application mode (SS3 with a final byte of its own); the
// others are the letters above.
constexpr ByteTable application_keypad_keys = byte_table({
    {'M', grey(scan::enter)},
    {'o', grey(scan::slash)},
    {'j', plain(scan::keypad_multiply)},
    {'m', plain(scan::keypad_minus)},
    {'k', plain(scan::keypad_plus)},
    {'n', key_for_byte('.')},
    {'l', key_for_byte(',')},
    {'X', key_for_byte('=')},
    // It types its digits.
    {'p', key_for_byte('0')},
    {'q', key_for_byte('1')},
    {'r', key_for_byte('2')},
    {'s', key_for_byte('3')},
    {'t', key_for_byte('4')},
    {'u', key_for_byte('5')},
    {'v', key_for_byte('6')},
    {'w', key_for_byte('7')},
    {'x', key_for_byte('8')},
    {'y', key_for_byte('9')},
});

// Up to four numeric parameters separated by ';'; -1 where one is left out.
struct Parameters {
  std::array<int, 4> values{-1, -1, -1, -1};
  std::size_t count = 0;
  bool valid = true;
};

Parameters parse_parameters(const char* text, std::size_t length) {
  Parameters parameters;
  if (length == 0) return parameters;
  parameters.count = 1;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == ';') {
      if (parameters.count == parameters.values.size()) return {.valid = false};
      ++parameters.count;
    } else if (c >= '0' && c <= '9') {
      int& value = parameters.values[parameters.count - 1];
      value = value < 0 ? 0 : value;
      if (value > 100000) return {.valid = false};
      value = value * 10 + (c - '0');
    } else {
      return {.valid = false};  // private markers and intermediates: not a key
    }
  }
  return parameters;
}

}  // namespace

void TerminalKeyDecoder::reset() {
  state_ = State::ground;
  parameter_count_ = 0;
  overlong_ = false;
  continuation_bytes_left_ = 0;
}

void TerminalKeyDecoder::ground_byte(std::uint8_t byte, std::int64_t now_ms,
                                     std::vector<std::uint8_t>& codes) {
  if (byte == 0x1B) {  // Esc
    reset();
    state_ = State::escape;
    last_byte_ms_ = now_ms;
  } else if (byte < 0x80) {
    put_stroke(codes, key_for_byte(byte));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    reset();
    state_ = State::utf8;
    last_byte_ms_ = now_ms;
    continuation_bytes_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    continuation_bytes_left_ = continuation_bytes_;
    code_point_ = byte & (0x3Fu >> continuation_bytes_);
  }
  // Other bytes from 80h on are no character: dropped.
}

void TerminalKeyDecoder::feed(std::uint8_t byte, std::int64_t now_ms, std::vector<std::uint8_t>& codes) {
  switch (state_) {
    case State::ground:
      ground_byte(byte, now_ms, codes);
      return;

    case State::escape:
      last_byte_ms_ = now_ms;
      if (byte == '[') {
        state_ = State::csi;
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else if (byte == 0x1B) {
        put_stroke(codes, plain(scan::escape));  // Esc, and the second Esc opens anew
      } else if (byte < 0x80) {
        // Esc before a key is how terminals send Alt with it.
        reset();
        Stroke stroke = key_for_byte(byte);
        stroke.modifiers |= mod_alt;
        put_stroke(codes, stroke);
      } else {
        reset();
        put_stroke(codes, plain(scan::escape));
        ground_byte(byte, now_ms, codes);
      }
      return;

    case State::csi:
    case State::ss3: {
      last_byte_ms_ = now_ms;
      const bool csi = state_ == State::csi;
      if (csi && parameter_count_ == 0 && byte == '[') {
        state_ = State::linux_function;
        return;
      }
      // rxvt ends its shifted editing keys with '$', otherwise an intermediate.
      const bool final_byte = (byte >= 0x40 && byte <= 0x7E) || (csi && byte == '$');
      if (final_byte) {
        const bool too_long = overlong_;
        state_ = State::ground;
        if (!too_long) csi ? dispatch_csi(byte, codes) : dispatch_ss3(byte, codes);
        reset();
        return;
      }
      if (byte >= 0x20 && byte <= 0x3F) {
        if (parameter_count_ < sizeof parameters_) {
          parameters_[parameter_count_++] = static_cast<char>(byte);
        } else {
          overlong_ = true;
        }
        return;
      }
      // A control byte or a non-ASCII byte breaks the sequence off; the byte
      // itself is a key (an Esc opens the next sequence).
      reset();
      ground_byte(byte, now_ms, codes);
      return;
    }

    case State::linux_function:
      reset();
      if (byte >= 'A' && byte <= 'E') {
        put_stroke(codes, plain(static_cast<std::uint8_t>(scan::f1 + (byte - 'A'))));  // F1 to F5
      } else if (byte < 0x20 || byte >= 0x7F) {
        ground_byte(byte, now_ms, codes);
      }
      return;

    case State::utf8:
      if ((byte & 0xC0) != 0x80) {
        reset();
        ground_byte(byte, now_ms, codes);
        return;
      }
      last_byte_ms_ = now_ms;
      code_point_ = code_point_ << 6 | (byte & 0x3Fu);
      if (--continuation_bytes_left_ > 0) return;
      {
        constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        const std::uint32_t code_point = code_point_;
        const bool shortest_form = code_point >= smallest[continuation_bytes_];
        reset();
        if (shortest_form) put_code_point(codes, code_point, 0);
      }
      return;
  }
}

void TerminalKeyDecoder::dispatch_csi(std::uint8_t final_byte, std::vector<std::uint8_t>& codes) {
  const Parameters p = parse_parameters(parameters_, parameter_count_);
  if (!p.valid) return;
  Stroke stroke;
  int modifiers = 0;
  switch (final_byte) {
    case '~':
    case '$':
    case '^':
    case '@':
      if (final_byte == '~' && p.values[0] == 27 && p.count == 3) {
        // xterm's form for keys with modifiers it has no other sequence for.
        modifiers = modifiers_of(p.values[1]);
        if (modifiers != no_key && p.values[2] >= 0) {
          put_code_point(codes, static_cast<std::uint32_t>(p.values[2]),
                         static_cast<std::uint8_t>(modifiers));
        }
        return;
      }
      stroke = key_of_number(p.values[0]);
      modifiers = modifiers_of(p.values[1]);
      if (final_byte == '$') modifiers |= mod_shift;
      if (final_byte == '^') modifiers |= mod_ctrl;
      if (final_byte == '@') modifiers |= mod_ctrl | mod_shift;
      break;
    case 'Z':  // Shift+Tab
      stroke = plain(scan::tab, mod_shift);
      modifiers = modifiers_of(p.values[1]);
      break;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt's Shift with the cursor keys
      stroke = key_of_letter(static_cast<std::uint8_t>(final_byte - 'a' + 'A'));
      stroke.modifiers = mod_shift;
      break;
    case 'u':  // the form that names the character with its modifiers
      modifiers = modifiers_of(p.values[1]);
      if (modifiers != no_key && p.values[0] >= 0) {
        put_code_point(codes, static_cast<std::uint32_t>(p.values[0]), static_cast<std::uint8_t>(modifiers));
      }
      return;
    default:
      // Cursor keys and F1-F4 come as ESC [ A or ESC [ 1 ; modifiers A. Any
      // other first number is a report, not a key.
      if (p.values[0] > 1) return;
      stroke = key_of_letter(final_byte);
      modifiers = modifiers_of(p.values[1]);
      break;
  }
  if (stroke.key.code == 0 || modifiers == no_key) return;
  stroke.modifiers |= static_cast<std::uint8_t>(modifiers);
  put_stroke(codes, stroke);
}

void TerminalKeyDecoder::dispatch_ss3(std::uint8_t final_byte, std::vector<std::uint8_t>& codes) {
  const Parameters p = parse_parameters(parameters_, parameter_count_);
  if (!p.valid || p.count > 1) return;
  // Older xterms put the modifier parameter here: ESC O 5 P is Ctrl+F1.
  const int modifiers = modifiers_of(p.values[0]);
  if (modifiers == no_key) return;
  Stroke stroke;
  if (final_byte >= 'a' && final_byte <= 'd') {
    // rxvt's Ctrl with the cursor keys.
    stroke = key_of_letter(static_cast<std::uint8_t>(final_byte - 'a' + 'A'));
    stroke.modifiers = mod_ctrl;
  } else if (final_byte < application_keypad_keys.size() &&
             application_keypad_keys[final_byte].key.code != 0) {
    stroke = application_keypad_keys[final_byte];
  } else {
    stroke = key_of_letter(final_byte);
  }
  if (stroke.key.code == 0) return;
  stroke.modifiers |= static_cast<std::uint8_t>(modifiers);
  put_stroke(codes, stroke);
}

void TerminalKeyDecoder::settle(std::int64_t now_ms, std::vector<std::uint8_t>& codes) {
  if (state_ == State::ground || now_ms - last_byte_ms_ < escape_timeout_ms) return;
  const State state = state_;
  const bool bare = parameter_count_ == 0 && !overlong_;
  reset();
  if (state == State::escape) {
    put_stroke(codes, plain(scan::escape));
  } else if (state == State::csi && bare) {
    put_stroke(codes, plain(ascii_keys['['].key.code, mod_alt));  // Alt+[
  } else if (state == State::ss3 && bare) {
    put_stroke(codes, plain(ascii_keys['O'].key.code, mod_alt | mod_shift));  // Alt+O
  }
  // Anything else left open was no key: dropped.
}

}  // namespace brelvank::platform
