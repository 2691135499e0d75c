// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one link between the terminal console and the process on the ways out
// that cannot run the end sequence (a crash, a lost display) and on a stop:
// the console notes here that it has written control sequences to the
// terminal, and gave it back, and the process code, which may run inside a
// signal handler at any instruction, puts the terminal's screen right from
// here. Everything in it is safe inside a signal handler.

namespace brelvank::platform {

// The console wrote control sequences (cursor hidden, wrap off) to the terminal.
void note_terminal_touched();
// The console put them back itself: nothing is left to repair.
void note_terminal_given_back();
// Attributes, wrap and cursor back to normal on standard output, on a new
// line, if the console touched it; nothing otherwise.
void repair_terminal_output();
// The same for a stop, without the new line: the shell prints its own.
void release_terminal_output();
// The console's cursor and wrap settings again, after a stop, if it had them.
void retake_terminal_output();

}  // namespace brelvank::platform
