// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a PC keyboard sends for one event of a physical key, for every key
// source that starts from physical keys (the window's, the page's): the
// grey prefix, Pause's sequence without break codes and PrtSc's three forms.

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/pc_scan_codes.h"

namespace brelvank::platform {

// PrtSc is sent in the form that the modifiers held at its press call for;
// its release must match that form.
enum class PrintScreenForm { plain, with_ctrl_or_shift, sys_req };

constexpr PcKey key(std::uint8_t code) { return {code, false}; }
constexpr PcKey grey(std::uint8_t code) { return {code, true}; }

// The make (or break) code of the key, after the grey prefix for a grey key.
void send_key(Keyboard& keyboard, PcKey pc_key, bool make);
// The form of a PrtSc pressed with these shift flags (Keyboard::shift_flags).
PrintScreenForm print_screen_form(std::uint8_t shift_flags);
void send_print_screen(Keyboard& keyboard, PrintScreenForm form, bool make);
// A press of Pause, with these shift flags: Break with Ctrl. Its release sends nothing.
void send_pause(Keyboard& keyboard, std::uint8_t shift_flags);

}  // namespace brelvank::platform
