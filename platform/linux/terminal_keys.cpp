#include "platform/linux/terminal_keys.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace brelvank::platform {

namespace {

constexpr std::uint8_t mod_shift = 0x01;
constexpr std::uint8_t mod_alt = 0x02;
constexpr std::uint8_t mod_ctrl = 0x04;

constexpr std::uint8_t code_left_shift = 0x2A;
constexpr std::uint8_t code_ctrl = 0x1D;
constexpr std::uint8_t code_alt = 0x38;
constexpr std::uint8_t prefix_grey = 0xE0;

// A PC key stroke: the key's make code (0: no key), whether it is one of the
// grey keys sent with the E0h prefix, and the modifiers held around it.
struct PcKey {
  std::uint8_t code = 0;
  bool grey = false;
  std::uint8_t modifiers = 0;
};

void put_stroke(std::vector<std::uint8_t>& codes, PcKey key) {
  if (key.code == 0) return;
  if ((key.modifiers & mod_shift) != 0) codes.push_back(code_left_shift);
  if ((key.modifiers & mod_ctrl) != 0) codes.push_back(code_ctrl);
  if ((key.modifiers & mod_alt) != 0) codes.push_back(code_alt);
  if (key.grey) codes.push_back(prefix_grey);
  codes.push_back(key.code);
  if (key.grey) codes.push_back(prefix_grey);
  codes.push_back(static_cast<std::uint8_t>(key.code | 0x80));
  if ((key.modifiers & mod_alt) != 0) codes.push_back(code_alt | 0x80);
  if ((key.modifiers & mod_ctrl) != 0) codes.push_back(code_ctrl | 0x80);
  if ((key.modifiers & mod_shift) != 0) codes.push_back(code_left_shift | 0x80);
}

// The US layout: which key types each printable ASCII character, and whether
// it needs Shift.
struct AsciiKey {
  std::uint8_t code = 0;
  bool shifted = false;
};

constexpr std::array<AsciiKey, 128> make_ascii_keys() {
  struct Row {
    std::uint8_t code;
    char normal;
    char shifted;
  };
  constexpr Row rows[] = {
      {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
      {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
      {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
      {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
      {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
      {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
      {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
      {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
      {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
      {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', 0},
  };
  std::array<AsciiKey, 128> keys{};
  for (const Row& row : rows) {
    keys[static_cast<std::size_t>(row.normal)] = {row.code, false};
    if (row.shifted != 0) keys[static_cast<std::size_t>(row.shifted)] = {row.code, true};
  }
  return keys;
}

constexpr std::array<AsciiKey, 128> ascii_keys = make_ascii_keys();

// The key a terminal byte below 80h stands for.
PcKey key_for_byte(std::uint8_t byte) {
  switch (byte) {
    case 0x0D:
      return {0x1C};  // Enter
    case 0x09:
      return {0x0F};  // Tab
    case 0x08:        // Backspace, as some terminals send it
    case 0x7F:
      return {0x0E};  // Backspace
    case 0x1B:
      return {0x01};  // Esc
    case 0x00:
      return {0x03, false, mod_ctrl};  // Ctrl+2 (Ctrl+Space and Ctrl+@ on a terminal)
    case 0x1C:
      return {0x2B, false, mod_ctrl};  // Ctrl+backslash
    case 0x1D:
      return {0x1B, false, mod_ctrl};  // Ctrl+]
    case 0x1E:
      return {0x07, false, mod_ctrl};  // Ctrl+6
    case 0x1F:
      return {0x0C, false, mod_ctrl};  // Ctrl+-
    default:
      break;
  }
  if (byte < 0x20) return {ascii_keys['a' + byte - 1].code, false, mod_ctrl};
  if (byte < 0x80) {
    const AsciiKey key = ascii_keys[byte];
    return {key.code, false, key.shifted ? mod_shift : std::uint8_t{0}};
  }
  return {};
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

constexpr std::array<std::uint8_t, 10> keypad_digit_codes{0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                          0x4C, 0x4D, 0x47, 0x48, 0x49};

// A character of the PC set beyond ASCII is typed as on the PC: Alt held
// while the keypad types its number.
void put_alt_keypad(std::vector<std::uint8_t>& codes, int value) {
  codes.push_back(code_alt);
  const int digits[] = {value / 100, value / 10 % 10, value % 10};
  bool leading = true;
  for (int digit : digits) {
    if (leading && digit == 0) continue;
    leading = false;
    const std::uint8_t code = keypad_digit_codes[static_cast<std::size_t>(digit)];
    codes.push_back(code);
    codes.push_back(static_cast<std::uint8_t>(code | 0x80));
  }
  codes.push_back(code_alt | 0x80);
}

void put_code_point(std::vector<std::uint8_t>& codes, std::uint32_t code_point, std::uint8_t modifiers) {
  if (code_point < 0x80) {
    PcKey key = key_for_byte(static_cast<std::uint8_t>(code_point));
    key.modifiers |= modifiers;
    put_stroke(codes, key);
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

constexpr PcKey grey(std::uint8_t code) { return {code, true, 0}; }
constexpr PcKey plain(std::uint8_t code, std::uint8_t modifiers = 0) { return {code, false, modifiers}; }

// The cursor and function keys named by a final letter (CSI and SS3 alike).
PcKey key_of_letter(std::uint8_t letter) {
  switch (letter) {
    case 'A':
      return grey(0x48);  // Up
    case 'B':
      return grey(0x50);  // Down
    case 'C':
      return grey(0x4D);  // Right
    case 'D':
      return grey(0x4B);  // Left
    case 'H':
      return grey(0x47);  // Home
    case 'F':
      return grey(0x4F);  // End
    case 'E':
      return plain(0x4C);  // the keypad's 5
    case 'P':
      return plain(0x3B);  // F1
    case 'Q':
      return plain(0x3C);  // F2
    case 'R':
      return plain(0x3D);  // F3
    case 'S':
      return plain(0x3E);  // F4
    default:
      return {};
  }
}

// The keys of the VT220 form, ESC [ number ~.
PcKey key_of_number(int number) {
  switch (number) {
    case 1:
    case 7:
      return grey(0x47);  // Home (Find), rxvt Home
    case 2:
      return grey(0x52);  // Insert
    case 3:
      return grey(0x53);  // Delete
    case 4:
    case 8:
      return grey(0x4F);  // End (Select), rxvt End
    case 5:
      return grey(0x49);  // PgUp
    case 6:
      return grey(0x51);  // PgDn
    case 11:
      return plain(0x3B);
    case 12:
      return plain(0x3C);
    case 13:
      return plain(0x3D);
    case 14:
      return plain(0x3E);
    case 15:
      return plain(0x3F);
    case 17:
      return plain(0x40);
    case 18:
      return plain(0x41);
    case 19:
      return plain(0x42);
    case 20:
      return plain(0x43);
    case 21:
      return plain(0x44);
    case 23:
      return plain(0x57);  // F11
    case 24:
      return plain(0x58);  // F12
    // F13 to F20 of the Linux console and rxvt are their Shift+F3 to Shift+F10.
    case 25:
      return plain(0x3D, mod_shift);
    case 26:
      return plain(0x3E, mod_shift);
    case 28:
      return plain(0x3F, mod_shift);
    case 29:
      return plain(0x40, mod_shift);
    case 31:
      return plain(0x41, mod_shift);
    case 32:
      return plain(0x42, mod_shift);
    case 33:
      return plain(0x43, mod_shift);
    case 34:
      return plain(0x44, mod_shift);
    default:
      return {};
  }
}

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

std::int64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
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
  if (byte == 0x1B) {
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
        put_stroke(codes, plain(0x01));  // Esc, and the second Esc opens anew
      } else if (byte < 0x80) {
        // Esc before a key is how terminals send Alt with it.
        reset();
        PcKey key = key_for_byte(byte);
        key.modifiers |= mod_alt;
        put_stroke(codes, key);
      } else {
        reset();
        put_stroke(codes, plain(0x01));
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
        put_stroke(codes, plain(static_cast<std::uint8_t>(0x3B + (byte - 'A'))));  // F1 to F5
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
  PcKey key;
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
      key = key_of_number(p.values[0]);
      modifiers = modifiers_of(p.values[1]);
      if (final_byte == '$') modifiers |= mod_shift;
      if (final_byte == '^') modifiers |= mod_ctrl;
      if (final_byte == '@') modifiers |= mod_ctrl | mod_shift;
      break;
    case 'Z':  // Shift+Tab
      key = plain(0x0F, mod_shift);
      modifiers = modifiers_of(p.values[1]);
      break;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt's Shift with the cursor keys
      key = key_of_letter(static_cast<std::uint8_t>(final_byte - 'a' + 'A'));
      key.modifiers = mod_shift;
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
      key = key_of_letter(final_byte);
      modifiers = modifiers_of(p.values[1]);
      break;
  }
  if (key.code == 0 || modifiers == no_key) return;
  key.modifiers |= static_cast<std::uint8_t>(modifiers);
  put_stroke(codes, key);
}

void TerminalKeyDecoder::dispatch_ss3(std::uint8_t final_byte, std::vector<std::uint8_t>& codes) {
  const Parameters p = parse_parameters(parameters_, parameter_count_);
  if (!p.valid || p.count > 1) return;
  // Older xterms put the modifier parameter here: ESC O 5 P is Ctrl+F1.
  const int modifiers = modifiers_of(p.values[0]);
  if (modifiers == no_key) return;
  PcKey key;
  if (final_byte >= 'p' && final_byte <= 'y') {
    // The keypad in application mode types its digits.
    key = key_for_byte(static_cast<std::uint8_t>('0' + (final_byte - 'p')));
  } else if (final_byte >= 'a' && final_byte <= 'd') {
    // rxvt's Ctrl with the cursor keys.
    key = key_of_letter(static_cast<std::uint8_t>(final_byte - 'a' + 'A'));
    key.modifiers = mod_ctrl;
  } else {
    switch (final_byte) {
      case 'M':
        key = grey(0x1C);
        break;  // keypad Enter
      case 'o':
        key = grey(0x35);
        break;  // keypad /
      case 'j':
        key = plain(0x37);
        break;  // keypad *
      case 'm':
        key = plain(0x4A);
        break;  // keypad -
      case 'k':
        key = plain(0x4E);
        break;  // keypad +
      case 'n':
        key = key_for_byte('.');
        break;
      case 'l':
        key = key_for_byte(',');
        break;
      case 'X':
        key = key_for_byte('=');
        break;
      default:
        key = key_of_letter(final_byte);
        break;
    }
  }
  if (key.code == 0) return;
  key.modifiers |= static_cast<std::uint8_t>(modifiers);
  put_stroke(codes, key);
}

void TerminalKeyDecoder::settle(std::int64_t now_ms, std::vector<std::uint8_t>& codes) {
  if (state_ == State::ground || now_ms - last_byte_ms_ < escape_timeout_ms) return;
  const State state = state_;
  const bool bare = parameter_count_ == 0 && !overlong_;
  reset();
  if (state == State::escape) {
    put_stroke(codes, plain(0x01));
  } else if (state == State::csi && bare) {
    put_stroke(codes, {ascii_keys['['].code, false, mod_alt});  // Alt+[
  } else if (state == State::ss3 && bare) {
    put_stroke(codes, {ascii_keys['O'].code, false, mod_alt | mod_shift});  // Alt+O
  }
  // Anything else left open was no key: dropped.
}

void TerminalKeySource::poll(Keyboard& keyboard) {
  if (closed_) return;
  const std::int64_t now_ms = monotonic_ms();
  bool any_byte = false;
  // A few reads at most per call, so that a flood of input cannot hold up the
  // slack work; the rest waits for the next call.
  for (int reads = 0; reads < 8; ++reads) {
    pollfd request{fd_, POLLIN, 0};
    const int ready = ::poll(&request, 1, 0);
    if (ready < 0) {
      if (errno == EINTR) continue;
      closed_ = true;
      break;
    }
    if (ready == 0) break;
    if ((request.revents & POLLIN) == 0) {
      // Hung up or not a file: nothing will come from it any more.
      closed_ = true;
      break;
    }
    std::uint8_t bytes[128];
    const ssize_t count = ::read(fd_, bytes, sizeof bytes);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) closed_ = true;
      break;
    }
    if (count == 0) {
      closed_ = true;
      break;
    }
    any_byte = true;
    for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], now_ms, codes_);
    if (static_cast<std::size_t>(count) < sizeof bytes) break;
  }
  if (!any_byte) decoder_.settle(now_ms, codes_);
  for (std::uint8_t code : codes_) keyboard.deliver(code);
  codes_.clear();
}

}  // namespace brelvank::platform
