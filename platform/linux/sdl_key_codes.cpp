#include "platform/linux/sdl_key_codes.h"

namespace brelvank::platform {

// Placeholder until the key tables land.
void deliver_sdl_key(Keyboard&, int, bool, bool) {}
void release_held_keys(Keyboard&) {}

}  // namespace brelvank::platform
