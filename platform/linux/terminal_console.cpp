#include "platform/linux/terminal_console.h"

#include <unistd.h>

namespace brelvank::platform {

// Placeholder until the terminal screen lands: plain bytes to standard output.
TerminalConsole::TerminalConsole() : output_is_screen_(isatty(STDOUT_FILENO) == 1) {}
void TerminalConsole::set_mode(int, int) {}
void TerminalConsole::put_cell(int, int, std::uint8_t character, std::uint8_t) { write_output(character); }
void TerminalConsole::scroll_up(int, int, std::uint8_t) {}
void TerminalConsole::write_output(std::uint8_t byte) { [[maybe_unused]] auto n = ::write(STDOUT_FILENO, &byte, 1); }
void TerminalConsole::write_printer(std::uint8_t) {}
void TerminalConsole::write_console(std::uint8_t byte) { write_output(byte); }
void TerminalConsole::give_back() {}

}  // namespace brelvank::platform
