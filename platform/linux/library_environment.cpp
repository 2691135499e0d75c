// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/library_environment.h"

#include <stdlib.h>

namespace brelvank::platform {

void keep_libraries_from_writing() {
  // Mesa keeps compiled shaders in the user's cache folder and opens that
  // cache for writing on every run.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  // With no session bus named, the bus library would start dbus-launch to
  // make one; a bus that is there is used as before.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace brelvank::platform
