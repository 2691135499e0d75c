#include "platform/web/web_key_codes.h"

#include <array>
#include <cstdint>

namespace brelvank::platform {

namespace {

constexpr std::uint8_t grey_prefix = 0xE0;
constexpr std::uint8_t break_bit = 0x80;
constexpr std::uint8_t code_print_screen = 0x37;  // grey, the same code as keypad *
constexpr std::uint8_t code_sys_req = 0x54;
constexpr std::uint8_t code_fake_shift = 0x2A;  // grey, around a plain PrtSc
constexpr std::uint8_t code_break = 0x46;       // grey, Ctrl+Pause
constexpr std::array<std::uint8_t, 6> pause_sequence{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};

// A key of the PC keyboard: its set-1 make code and whether it is one of the
// grey keys that the keyboard sends with the E0h prefix.
struct PcKey {
  std::uint8_t code = 0;
  bool grey = false;
};
constexpr PcKey key(std::uint8_t code) { return {code, false}; }
constexpr PcKey grey(std::uint8_t code) { return {code, true}; }

struct CodeKey {
  std::string_view code;
  PcKey key;
};

// Special keys first: their codes are sent by hand.
constexpr std::string_view pause_code = "Pause";
constexpr std::string_view print_screen_code = "PrintScreen";

constexpr std::array code_keys{
    CodeKey{pause_code, {}},
    CodeKey{print_screen_code, {}},
    CodeKey{"Escape", key(0x01)},
    CodeKey{"Digit1", key(0x02)},
    CodeKey{"Digit2", key(0x03)},
    CodeKey{"Digit3", key(0x04)},
    CodeKey{"Digit4", key(0x05)},
    CodeKey{"Digit5", key(0x06)},
    CodeKey{"Digit6", key(0x07)},
    CodeKey{"Digit7", key(0x08)},
    CodeKey{"Digit8", key(0x09)},
    CodeKey{"Digit9", key(0x0A)},
    CodeKey{"Digit0", key(0x0B)},
    CodeKey{"Minus", key(0x0C)},
    CodeKey{"Equal", key(0x0D)},
    CodeKey{"Backspace", key(0x0E)},
    CodeKey{"Tab", key(0x0F)},
    CodeKey{"KeyQ", key(0x10)},
    CodeKey{"KeyW", key(0x11)},
    CodeKey{"KeyE", key(0x12)},
    CodeKey{"KeyR", key(0x13)},
    CodeKey{"KeyT", key(0x14)},
    CodeKey{"KeyY", key(0x15)},
    CodeKey{"KeyU", key(0x16)},
    CodeKey{"KeyI", key(0x17)},
    CodeKey{"KeyO", key(0x18)},
    CodeKey{"KeyP", key(0x19)},
    CodeKey{"BracketLeft", key(0x1A)},
    CodeKey{"BracketRight", key(0x1B)},
    CodeKey{"Enter", key(0x1C)},
    CodeKey{"ControlLeft", key(0x1D)},
    CodeKey{"KeyA", key(0x1E)},
    CodeKey{"KeyS", key(0x1F)},
    CodeKey{"KeyD", key(0x20)},
    CodeKey{"KeyF", key(0x21)},
    CodeKey{"KeyG", key(0x22)},
    CodeKey{"KeyH", key(0x23)},
    CodeKey{"KeyJ", key(0x24)},
    CodeKey{"KeyK", key(0x25)},
    CodeKey{"KeyL", key(0x26)},
    CodeKey{"Semicolon", key(0x27)},
    CodeKey{"Quote", key(0x28)},
    CodeKey{"Backquote", key(0x29)},
    CodeKey{"ShiftLeft", key(0x2A)},
    CodeKey{"Backslash", key(0x2B)},
    CodeKey{"KeyZ", key(0x2C)},
    CodeKey{"KeyX", key(0x2D)},
    CodeKey{"KeyC", key(0x2E)},
    CodeKey{"KeyV", key(0x2F)},
    CodeKey{"KeyB", key(0x30)},
    CodeKey{"KeyN", key(0x31)},
    CodeKey{"KeyM", key(0x32)},
    CodeKey{"Comma", key(0x33)},
    CodeKey{"Period", key(0x34)},
    CodeKey{"Slash", key(0x35)},
    CodeKey{"ShiftRight", key(0x36)},
    CodeKey{"NumpadMultiply", key(0x37)},
    CodeKey{"AltLeft", key(0x38)},
    CodeKey{"Space", key(0x39)},
    CodeKey{"CapsLock", key(0x3A)},
    CodeKey{"F1", key(0x3B)},
    CodeKey{"F2", key(0x3C)},
    CodeKey{"F3", key(0x3D)},
    CodeKey{"F4", key(0x3E)},
    CodeKey{"F5", key(0x3F)},
    CodeKey{"F6", key(0x40)},
    CodeKey{"F7", key(0x41)},
    CodeKey{"F8", key(0x42)},
    CodeKey{"F9", key(0x43)},
    CodeKey{"F10", key(0x44)},
    CodeKey{"NumLock", key(0x45)},
    CodeKey{"ScrollLock", key(0x46)},
    CodeKey{"Numpad7", key(0x47)},
    CodeKey{"Numpad8", key(0x48)},
    CodeKey{"Numpad9", key(0x49)},
    CodeKey{"NumpadSubtract", key(0x4A)},
    CodeKey{"Numpad4", key(0x4B)},
    CodeKey{"Numpad5", key(0x4C)},
    CodeKey{"Numpad6", key(0x4D)},
    CodeKey{"NumpadAdd", key(0x4E)},
    CodeKey{"Numpad1", key(0x4F)},
    CodeKey{"Numpad2", key(0x50)},
    CodeKey{"Numpad3", key(0x51)},
    CodeKey{"Numpad0", key(0x52)},
    CodeKey{"NumpadDecimal", key(0x53)},
    CodeKey{"IntlBackslash", key(0x56)},
    CodeKey{"F11", key(0x57)},
    CodeKey{"F12", key(0x58)},
    CodeKey{"NumpadEnter", grey(0x1C)},
    CodeKey{"ControlRight", grey(0x1D)},
    CodeKey{"NumpadDivide", grey(0x35)},
    CodeKey{"AltRight", grey(0x38)},
    CodeKey{"Home", grey(0x47)},
    CodeKey{"ArrowUp", grey(0x48)},
    CodeKey{"PageUp", grey(0x49)},
    CodeKey{"ArrowLeft", grey(0x4B)},
    CodeKey{"ArrowRight", grey(0x4D)},
    CodeKey{"End", grey(0x4F)},
    CodeKey{"ArrowDown", grey(0x50)},
    CodeKey{"PageDown", grey(0x51)},
    CodeKey{"Insert", grey(0x52)},
    CodeKey{"Delete", grey(0x53)},
    CodeKey{"MetaLeft", grey(0x5B)},
    CodeKey{"MetaRight", grey(0x5C)},
    CodeKey{"ContextMenu", grey(0x5D)},
};
static_assert(code_keys.size() <= WebKeySource::key_count);

}  // namespace

int WebKeySource::key_index(std::string_view code) {
  for (std::size_t i = 0; i < code_keys.size(); ++i) {
    if (code_keys[i].code == code) return static_cast<int>(i);
  }
  return -1;
}

void WebKeySource::send_print_screen(PrintScreenForm form, bool make) {
  const auto send = [this, make](std::uint8_t code, bool with_prefix) {
    if (with_prefix) keyboard_.deliver(grey_prefix);
    keyboard_.deliver(make ? code : static_cast<std::uint8_t>(code | break_bit));
  };
  switch (form) {
    case PrintScreenForm::sys_req:
      send(code_sys_req, false);
      return;
    case PrintScreenForm::with_ctrl_or_shift:
      send(code_print_screen, true);
      return;
    case PrintScreenForm::plain:
      // A fake Shift around it, as the keyboard sends it with no modifier.
      if (make) {
        send(code_fake_shift, true);
        send(code_print_screen, true);
      } else {
        send(code_print_screen, true);
        send(code_fake_shift, true);
      }
      return;
  }
}

void WebKeySource::deliver(std::string_view code, bool pressed, bool repeat) {
  static_cast<void>(repeat);  // one more make code, like the keyboard's typematic
  const int index = key_index(code);
  if (index < 0) return;
  const auto slot = static_cast<std::size_t>(index);
  const std::uint8_t modifiers = keyboard_.shift_flags();

  if (code == pause_code) {
    // Pause has no break codes; with Ctrl the keyboard sends Break instead.
    if (!pressed) return;
    if ((modifiers & shift::ctrl) != 0) {
      keyboard_.deliver(grey_prefix);
      keyboard_.deliver(code_break);
      keyboard_.deliver(grey_prefix);
      keyboard_.deliver(static_cast<std::uint8_t>(code_break | break_bit));
    } else {
      for (std::uint8_t byte : pause_sequence) keyboard_.deliver(byte);
    }
    return;
  }

  if (code == print_screen_code) {
    if (pressed) {
      // The form taken at the press is the one its release must match.
      if (!held_.test(slot)) {
        print_screen_ = (modifiers & shift::alt) != 0 ? PrintScreenForm::sys_req
                        : (modifiers & (shift::ctrl | shift::left_shift | shift::right_shift)) != 0
                            ? PrintScreenForm::with_ctrl_or_shift
                            : PrintScreenForm::plain;
      }
      held_.set(slot);
      send_print_screen(print_screen_, true);
    } else if (held_.test(slot)) {
      held_.reset(slot);
      send_print_screen(print_screen_, false);
    }
    return;
  }

  const PcKey pc = code_keys[slot].key;
  if (pressed) {
    held_.set(slot);
  } else if (held_.test(slot)) {
    held_.reset(slot);
  } else {
    // A release of a key pressed before the page had focus has nothing to end.
    return;
  }
  if (pc.grey) keyboard_.deliver(grey_prefix);
  keyboard_.deliver(pressed ? pc.code : static_cast<std::uint8_t>(pc.code | break_bit));
}

void WebKeySource::release_held_keys() {
  // The shift keys go last, so that every other key is let go in the shift
  // state it was pressed in.
  const auto is_shift_key = [](std::string_view code) {
    return code.starts_with("Control") || code.starts_with("Shift") || code.starts_with("Alt") ||
           code.starts_with("Meta");
  };
  for (const bool shift_keys : {false, true}) {
    for (std::size_t slot = 0; slot < code_keys.size(); ++slot) {
      if (held_.test(slot) && is_shift_key(code_keys[slot].code) == shift_keys) {
        deliver(code_keys[slot].code, false, false);
      }
    }
  }
}

}  // namespace brelvank::platform
