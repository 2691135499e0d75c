#pragma once
// The crash path's one link between the terminal console and the process:
// the console notes here that it has written control sequences to the
// terminal, and the crash handler, which may run at any instruction, shows the
// cursor again from here. Everything in it is safe inside a signal handler.

namespace brelvank::platform {

// The console wrote control sequences (cursor hidden, wrap off) to the terminal.
void note_terminal_touched();
// Attributes, wrap and cursor back to normal on standard output, on a new
// line, if the console touched it; nothing otherwise. Async-signal-safe.
void repair_terminal_output();

}  // namespace brelvank::platform
