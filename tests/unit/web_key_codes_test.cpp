// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_key_codes.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/linux/sdl_key_codes.h"
#include "platform/memory/memory_time_and_pace.h"
#include "tests/recording_hook.h"

namespace brelvank::platform {
namespace {

using Codes = std::vector<std::uint8_t>;

using testing::RecordingHook;

// The same physical key as the page names it and as the window does.
struct SameKey {
  // The browser's KeyboardEvent.code value, which names the place of the key and not the character
  // it types. The view points at a string literal, so it stays valid.
  std::string_view code;
  SDL_Scancode scancode;
};

// Both comparing tests depend on this table: the first walks every row, and the second looks its
// steps up through scancode_of(). A key added to web_key() is only compared with the window once
// it has a row here.
constexpr SameKey same_keys[] = {
    {"Escape", SDL_SCANCODE_ESCAPE},
    {"Digit1", SDL_SCANCODE_1},
    {"Digit2", SDL_SCANCODE_2},
    {"Digit3", SDL_SCANCODE_3},
    {"Digit4", SDL_SCANCODE_4},
    {"Digit5", SDL_SCANCODE_5},
    {"Digit6", SDL_SCANCODE_6},
    {"Digit7", SDL_SCANCODE_7},
    {"Digit8", SDL_SCANCODE_8},
    {"Digit9", SDL_SCANCODE_9},
    {"Digit0", SDL_SCANCODE_0},
    {"Minus", SDL_SCANCODE_MINUS},
    {"Equal", SDL_SCANCODE_EQUALS},
    {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB},
    {"KeyQ", SDL_SCANCODE_Q},
    {"KeyW", SDL_SCANCODE_W},
    {"KeyE", SDL_SCANCODE_E},
    {"KeyR", SDL_SCANCODE_R},
    {"KeyT", SDL_SCANCODE_T},
    {"KeyY", SDL_SCANCODE_Y},
    {"KeyU", SDL_SCANCODE_U},
    {"KeyI", SDL_SCANCODE_I},
    {"KeyO", SDL_SCANCODE_O},
    {"KeyP", SDL_SCANCODE_P},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
    {"Enter", SDL_SCANCODE_RETURN},
    {"ControlLeft", SDL_SCANCODE_LCTRL},
    {"KeyA", SDL_SCANCODE_A},
    {"KeyS", SDL_SCANCODE_S},
    {"KeyD", SDL_SCANCODE_D},
    {"KeyF", SDL_SCANCODE_F},
    {"KeyG", SDL_SCANCODE_G},
    {"KeyH", SDL_SCANCODE_H},
    {"KeyJ", SDL_SCANCODE_J},
    {"KeyK", SDL_SCANCODE_K},
    {"KeyL", SDL_SCANCODE_L},
    {"Semicolon", SDL_SCANCODE_SEMICOLON},
    {"Quote", SDL_SCANCODE_APOSTROPHE},
    {"Backquote", SDL_SCANCODE_GRAVE},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT},
    {"Backslash", SDL_SCANCODE_BACKSLASH},
    {"KeyZ", SDL_SCANCODE_Z},
    {"KeyX", SDL_SCANCODE_X},
    {"KeyC", SDL_SCANCODE_C},
    {"KeyV", SDL_SCANCODE_V},
    {"KeyB", SDL_SCANCODE_B},
    {"KeyN", SDL_SCANCODE_N},
    {"KeyM", SDL_SCANCODE_M},
    {"Comma", SDL_SCANCODE_COMMA},
    {"Period", SDL_SCANCODE_PERIOD},
    {"Slash", SDL_SCANCODE_SLASH},
    {"ShiftRight", SDL_SCANCODE_RSHIFT},
    {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"AltLeft", SDL_SCANCODE_LALT},
    {"Space", SDL_SCANCODE_SPACE},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK},
    {"F1", SDL_SCANCODE_F1},
    {"F2", SDL_SCANCODE_F2},
    {"F3", SDL_SCANCODE_F3},
    {"F4", SDL_SCANCODE_F4},
    {"F5", SDL_SCANCODE_F5},
    {"F6", SDL_SCANCODE_F6},
    {"F7", SDL_SCANCODE_F7},
    {"F8", SDL_SCANCODE_F8},
    {"F9", SDL_SCANCODE_F9},
    {"F10", SDL_SCANCODE_F10},
    {"F11", SDL_SCANCODE_F11},
    {"F12", SDL_SCANCODE_F12},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"Numpad7", SDL_SCANCODE_KP_7},
    {"Numpad8", SDL_SCANCODE_KP_8},
    {"Numpad9", SDL_SCANCODE_KP_9},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
    {"Numpad4", SDL_SCANCODE_KP_4},
    {"Numpad5", SDL_SCANCODE_KP_5},
    {"Numpad6", SDL_SCANCODE_KP_6},
    {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
    {"Numpad1", SDL_SCANCODE_KP_1},
    {"Numpad2", SDL_SCANCODE_KP_2},
    {"Numpad3", SDL_SCANCODE_KP_3},
    {"Numpad0", SDL_SCANCODE_KP_0},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"ControlRight", SDL_SCANCODE_RCTRL},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
    {"AltRight", SDL_SCANCODE_RALT},
    {"Home", SDL_SCANCODE_HOME},
    {"ArrowUp", SDL_SCANCODE_UP},
    {"PageUp", SDL_SCANCODE_PAGEUP},
    {"ArrowLeft", SDL_SCANCODE_LEFT},
    {"ArrowRight", SDL_SCANCODE_RIGHT},
    {"End", SDL_SCANCODE_END},
    {"ArrowDown", SDL_SCANCODE_DOWN},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},
    {"Insert", SDL_SCANCODE_INSERT},
    {"Delete", SDL_SCANCODE_DELETE},
    {"MetaLeft", SDL_SCANCODE_LGUI},
    {"MetaRight", SDL_SCANCODE_RGUI},
    {"ContextMenu", SDL_SCANCODE_APPLICATION},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
    {"Pause", SDL_SCANCODE_PAUSE},
};

// One press or release of a key, in both of its names.
struct Step {
  // Has to be a code listed in same_keys, as the scancode for the window is looked up from it.
  std::string_view code;
  bool pressed;
};

SDL_Scancode scancode_of(std::string_view code) {
  for (const SameKey& key : same_keys) {
    if (key.code == code) return key.scancode;
  }
  // A misspelt step ends here. The window then gets no known key for it, so do not take a
  // difference between the sources as a decoder error before checking the spelling.
  return SDL_SCANCODE_UNKNOWN;
}

// The codes each source sends for the same steps, each on a keyboard of its own.
struct BothSources {
  Codes page;
  Codes window;
};

// Plays the same steps through two separate chains, each with its own pace, keyboard, recording
// hook and physical keyboard, so that held keys and modifiers of one source cannot colour the
// codes of the other. Only the lookup differs: web_key() for the page, sdl_key() for the window.
BothSources send_both(const std::vector<Step>& steps) {
  // The order of these declarations matters: each object is built on an earlier one, and they are
  // destroyed in reverse, so nothing outlives what it was given.
  MemoryPace page_pace;
  Keyboard page_keyboard(page_pace);
  RecordingHook page_hook(page_keyboard);
  PhysicalKeyboard page_keys(page_keyboard);
  MemoryPace window_pace;
  Keyboard window_keyboard(window_pace);
  RecordingHook window_hook(window_keyboard);
  PhysicalKeyboard window_keys(window_keyboard);
  for (const Step& step : steps) {
    page_keys.deliver(web_key(step.code), step.pressed);
    window_keys.deliver(sdl_key(scancode_of(step.code)), step.pressed);
  }
  // Lets go of whatever the steps left down, so the codes of that release are compared too. It has
  // to come before the recorded codes are read in the return.
  window_keys.release_held_keys();
  page_keys.release_held_keys();
  // Copies the codes out, as both hooks end with this function.
  return {page_hook.codes, window_hook.codes};
}

TEST(WebKeyCodes, EveryKeyOfThePageSendsWhatTheWindowSendsForIt) {
  for (const SameKey& key : same_keys) {
    // A negative id means that the page code names no key. ASSERT ends the test at the first such
    // row, before its strokes are compared.
    ASSERT_GE(web_key(key.code).id, 0) << key.code;
    // The second press without a release between is what a held key sends when it repeats.
    const BothSources sent = send_both({{key.code, true}, {key.code, true}, {key.code, false}});
    EXPECT_EQ(sent.page, sent.window) << key.code;
    // Two sources that both send nothing would be equal, so the comparison alone would pass.
    EXPECT_FALSE(sent.page.empty()) << key.code;
  }
}

TEST(WebKeyCodes, KeysWithModifiersSendWhatTheWindowSends) {
  // The order inside the steps counts. In the SysRq case Alt goes up before PrtSc, so the release
  // of PrtSc comes when the modifier it was pressed with is already gone. In the PrtSc case Shift
  // comes and goes while the key is held. The last case has no releases of its own: they come from
  // release_held_keys() in send_both().
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"Ctrl+NumLock, the pause",
       {{"ControlLeft", true}, {"NumLock", true}, {"NumLock", false}, {"ControlLeft", false}}},
      {"Ctrl+Pause, the break",
       {{"ControlLeft", true}, {"Pause", true}, {"Pause", false}, {"ControlLeft", false}}},
      {"Shift+PrtSc",
       {{"ShiftLeft", true}, {"PrintScreen", true}, {"PrintScreen", false}, {"ShiftLeft", false}}},
      {"Alt+PrtSc, SysRq",
       {{"AltLeft", true}, {"PrintScreen", true}, {"AltLeft", false}, {"PrintScreen", false}}},
      {"PrtSc pressed alone, Shift let go while it is held",
       {{"PrintScreen", true}, {"ShiftRight", true}, {"ShiftRight", false}, {"PrintScreen", false}}},
      {"a release without its press", {{"KeyA", false}, {"F1", false}}},
      {"keys held when the focus goes", {{"ShiftLeft", true}, {"KeyB", true}, {"ArrowUp", true}}},
  };
  for (const auto& c : cases) {
    const BothSources sent = send_both(c.steps);
    EXPECT_EQ(sent.page, sent.window) << c.name;
  }
}

TEST(WebKeyCodes, CodesOfNoPcKeyAreDropped) {
  // "keya" shows that capitals count, "F13" that a real browser code can still have no PC key, and
  // "" that an empty name is simply unknown.
  for (std::string_view code : {"", "Fn", "F13", "AudioVolumeUp", "Lang1", "keya", "blur"}) {
    EXPECT_LT(web_key(code).id, 0) << code;
    MemoryPace pace;
    Keyboard keyboard(pace);
    RecordingHook hook(keyboard);
    PhysicalKeyboard keys(keyboard);
    // The key with the negative id is delivered all the same: dropping it is the job of
    // PhysicalKeyboard, so callers need no check of their own. Press and release are both sent, as
    // neither may leave a code.
    keys.deliver(web_key(code), true);
    keys.deliver(web_key(code), false);
    EXPECT_TRUE(hook.codes.empty()) << code;
  }
}

}  // namespace
}  // namespace brelvank::platform
