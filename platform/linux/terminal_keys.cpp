#include "platform/linux/terminal_keys.h"

namespace brelvank::platform {

// Placeholder until the terminal decoder lands.
void TerminalKeySource::poll(Keyboard&) {}

}  // namespace brelvank::platform
