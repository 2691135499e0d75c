#pragma once
// The whole program on a platform: start sequence, show, end.

#include "platform/platform.h"

namespace brelvank {

// Runs the program to its end and returns the process's exit status.
int run_program(platform::Platform& platform);

}  // namespace brelvank
