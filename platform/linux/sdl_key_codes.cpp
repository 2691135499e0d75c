#include "platform/linux/sdl_key_codes.h"

#include <SDL.h>

#include <bitset>
#include <cstdint>

namespace brelvank::platform {

namespace {

// A key of the PC keyboard: its set-1 make code (0: none) and whether it is
// one of the grey keys that the keyboard sends with the E0h prefix.
struct PcKey {
  std::uint8_t code = 0;
  bool grey = false;
};

constexpr PcKey key(std::uint8_t code) { return {code, false}; }
constexpr PcKey grey(std::uint8_t code) { return {code, true}; }

// SDL names the keys by their position (USB usage), which is what the PC's
// scan codes name too.
PcKey pc_key(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_A:
      return key(0x1E);
    case SDL_SCANCODE_B:
      return key(0x30);
    case SDL_SCANCODE_C:
      return key(0x2E);
    case SDL_SCANCODE_D:
      return key(0x20);
    case SDL_SCANCODE_E:
      return key(0x12);
    case SDL_SCANCODE_F:
      return key(0x21);
    case SDL_SCANCODE_G:
      return key(0x22);
    case SDL_SCANCODE_H:
      return key(0x23);
    case SDL_SCANCODE_I:
      return key(0x17);
    case SDL_SCANCODE_J:
      return key(0x24);
    case SDL_SCANCODE_K:
      return key(0x25);
    case SDL_SCANCODE_L:
      return key(0x26);
    case SDL_SCANCODE_M:
      return key(0x32);
    case SDL_SCANCODE_N:
      return key(0x31);
    case SDL_SCANCODE_O:
      return key(0x18);
    case SDL_SCANCODE_P:
      return key(0x19);
    case SDL_SCANCODE_Q:
      return key(0x10);
    case SDL_SCANCODE_R:
      return key(0x13);
    case SDL_SCANCODE_S:
      return key(0x1F);
    case SDL_SCANCODE_T:
      return key(0x14);
    case SDL_SCANCODE_U:
      return key(0x16);
    case SDL_SCANCODE_V:
      return key(0x2F);
    case SDL_SCANCODE_W:
      return key(0x11);
    case SDL_SCANCODE_X:
      return key(0x2D);
    case SDL_SCANCODE_Y:
      return key(0x15);
    case SDL_SCANCODE_Z:
      return key(0x2C);
    case SDL_SCANCODE_1:
      return key(0x02);
    case SDL_SCANCODE_2:
      return key(0x03);
    case SDL_SCANCODE_3:
      return key(0x04);
    case SDL_SCANCODE_4:
      return key(0x05);
    case SDL_SCANCODE_5:
      return key(0x06);
    case SDL_SCANCODE_6:
      return key(0x07);
    case SDL_SCANCODE_7:
      return key(0x08);
    case SDL_SCANCODE_8:
      return key(0x09);
    case SDL_SCANCODE_9:
      return key(0x0A);
    case SDL_SCANCODE_0:
      return key(0x0B);
    case SDL_SCANCODE_RETURN:
      return key(0x1C);
    case SDL_SCANCODE_ESCAPE:
      return key(0x01);
    case SDL_SCANCODE_BACKSPACE:
      return key(0x0E);
    case SDL_SCANCODE_TAB:
      return key(0x0F);
    case SDL_SCANCODE_SPACE:
      return key(0x39);
    case SDL_SCANCODE_MINUS:
      return key(0x0C);
    case SDL_SCANCODE_EQUALS:
      return key(0x0D);
    case SDL_SCANCODE_LEFTBRACKET:
      return key(0x1A);
    case SDL_SCANCODE_RIGHTBRACKET:
      return key(0x1B);
    case SDL_SCANCODE_BACKSLASH:
      return key(0x2B);
    case SDL_SCANCODE_NONUSHASH:
      return key(0x2B);  // the same key on ISO keyboards
    case SDL_SCANCODE_SEMICOLON:
      return key(0x27);
    case SDL_SCANCODE_APOSTROPHE:
      return key(0x28);
    case SDL_SCANCODE_GRAVE:
      return key(0x29);
    case SDL_SCANCODE_COMMA:
      return key(0x33);
    case SDL_SCANCODE_PERIOD:
      return key(0x34);
    case SDL_SCANCODE_SLASH:
      return key(0x35);
    case SDL_SCANCODE_CAPSLOCK:
      return key(0x3A);
    case SDL_SCANCODE_F1:
      return key(0x3B);
    case SDL_SCANCODE_F2:
      return key(0x3C);
    case SDL_SCANCODE_F3:
      return key(0x3D);
    case SDL_SCANCODE_F4:
      return key(0x3E);
    case SDL_SCANCODE_F5:
      return key(0x3F);
    case SDL_SCANCODE_F6:
      return key(0x40);
    case SDL_SCANCODE_F7:
      return key(0x41);
    case SDL_SCANCODE_F8:
      return key(0x42);
    case SDL_SCANCODE_F9:
      return key(0x43);
    case SDL_SCANCODE_F10:
      return key(0x44);
    case SDL_SCANCODE_F11:
      return key(0x57);
    case SDL_SCANCODE_F12:
      return key(0x58);
    case SDL_SCANCODE_SCROLLLOCK:
      return key(0x46);
    case SDL_SCANCODE_INSERT:
      return grey(0x52);
    case SDL_SCANCODE_HOME:
      return grey(0x47);
    case SDL_SCANCODE_PAGEUP:
      return grey(0x49);
    case SDL_SCANCODE_DELETE:
      return grey(0x53);
    case SDL_SCANCODE_END:
      return grey(0x4F);
    case SDL_SCANCODE_PAGEDOWN:
      return grey(0x51);
    case SDL_SCANCODE_RIGHT:
      return grey(0x4D);
    case SDL_SCANCODE_LEFT:
      return grey(0x4B);
    case SDL_SCANCODE_DOWN:
      return grey(0x50);
    case SDL_SCANCODE_UP:
      return grey(0x48);
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return key(0x45);
    case SDL_SCANCODE_KP_DIVIDE:
      return grey(0x35);
    case SDL_SCANCODE_KP_MULTIPLY:
      return key(0x37);
    case SDL_SCANCODE_KP_MINUS:
      return key(0x4A);
    case SDL_SCANCODE_KP_PLUS:
      return key(0x4E);
    case SDL_SCANCODE_KP_ENTER:
      return grey(0x1C);
    case SDL_SCANCODE_KP_1:
      return key(0x4F);
    case SDL_SCANCODE_KP_2:
      return key(0x50);
    case SDL_SCANCODE_KP_3:
      return key(0x51);
    case SDL_SCANCODE_KP_4:
      return key(0x4B);
    case SDL_SCANCODE_KP_5:
      return key(0x4C);
    case SDL_SCANCODE_KP_6:
      return key(0x4D);
    case SDL_SCANCODE_KP_7:
      return key(0x47);
    case SDL_SCANCODE_KP_8:
      return key(0x48);
    case SDL_SCANCODE_KP_9:
      return key(0x49);
    case SDL_SCANCODE_KP_0:
      return key(0x52);
    case SDL_SCANCODE_KP_PERIOD:
      return key(0x53);
    case SDL_SCANCODE_NONUSBACKSLASH:
      return key(0x56);
    case SDL_SCANCODE_APPLICATION:
      return grey(0x5D);
    case SDL_SCANCODE_SYSREQ:
      return key(0x54);
    case SDL_SCANCODE_LCTRL:
      return key(0x1D);
    case SDL_SCANCODE_LSHIFT:
      return key(0x2A);
    case SDL_SCANCODE_LALT:
      return key(0x38);
    case SDL_SCANCODE_LGUI:
      return grey(0x5B);
    case SDL_SCANCODE_RCTRL:
      return grey(0x1D);
    case SDL_SCANCODE_RSHIFT:
      return key(0x36);
    case SDL_SCANCODE_RALT:
      return grey(0x38);
    case SDL_SCANCODE_RGUI:
      return grey(0x5C);
    default:
      return {};
  }
}

void send(Keyboard& keyboard, PcKey key, bool make) {
  if (key.grey) keyboard.deliver(0xE0);
  keyboard.deliver(make ? key.code : static_cast<std::uint8_t>(key.code | 0x80));
}

// PrtSc is sent in the form that the modifiers held at its press call for;
// its release must match that form.
enum class PrintScreenForm { plain, with_ctrl_or_shift, sys_req };

// The window is one per process, and so are the keys it holds down.
struct HeldKeys {
  std::bitset<SDL_NUM_SCANCODES> keys;
  PrintScreenForm print_screen = PrintScreenForm::plain;
};
HeldKeys held;

void send_print_screen(Keyboard& keyboard, PrintScreenForm form, bool make) {
  switch (form) {
    case PrintScreenForm::sys_req:
      send(keyboard, key(0x54), make);
      return;
    case PrintScreenForm::with_ctrl_or_shift:
      send(keyboard, grey(0x37), make);
      return;
    case PrintScreenForm::plain:
      // A fake Shift around it, as the keyboard sends it with no modifier.
      if (make) {
        send(keyboard, grey(0x2A), true);
        send(keyboard, grey(0x37), true);
      } else {
        send(keyboard, grey(0x37), false);
        send(keyboard, grey(0x2A), false);
      }
      return;
  }
}

}  // namespace

void deliver_sdl_key(Keyboard& keyboard, int sdl_scancode, bool pressed, bool repeat) {
  static_cast<void>(repeat);  // a repeat is one more make code, as the keyboard's typematic sends
  if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return;
  const auto scancode = static_cast<SDL_Scancode>(sdl_scancode);
  const std::uint8_t modifiers = keyboard.shift_flags();

  if (scancode == SDL_SCANCODE_PAUSE) {
    // Pause has no break codes; with Ctrl the keyboard sends Break instead.
    if (!pressed) return;
    if ((modifiers & shift::ctrl) != 0) {
      send(keyboard, grey(0x46), true);
      send(keyboard, grey(0x46), false);
    } else {
      for (std::uint8_t code : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) keyboard.deliver(code);
    }
    return;
  }

  if (scancode == SDL_SCANCODE_PRINTSCREEN) {
    if (pressed) {
      if (!held.keys.test(scancode)) {
        held.print_screen = (modifiers & shift::alt) != 0 ? PrintScreenForm::sys_req
                            : (modifiers & (shift::ctrl | shift::left_shift | shift::right_shift)) != 0
                                ? PrintScreenForm::with_ctrl_or_shift
                                : PrintScreenForm::plain;
      }
      held.keys.set(scancode);
      send_print_screen(keyboard, held.print_screen, true);
    } else if (held.keys.test(scancode)) {
      held.keys.reset(scancode);
      send_print_screen(keyboard, held.print_screen, false);
    }
    return;
  }

  const PcKey key = pc_key(scancode);
  if (key.code == 0) return;
  if (pressed) {
    held.keys.set(scancode);
    send(keyboard, key, true);
  } else if (held.keys.test(scancode)) {
    // A release of a key pressed before the window had focus, or already
    // released when focus went, has nothing to end.
    held.keys.reset(scancode);
    send(keyboard, key, false);
  }
}

void release_held_keys(Keyboard& keyboard) {
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    if (held.keys.test(static_cast<std::size_t>(scancode))) deliver_sdl_key(keyboard, scancode, false, false);
  }
}

}  // namespace brelvank::platform
