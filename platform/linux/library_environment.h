// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show writes no file and starts no program; some of the libraries under
// the window would, left to their defaults.

namespace brelvank::platform {

// Sets, for this process only and before the display libraries start, what
// keeps them from it: no shader cache of the GL driver, and no session bus
// started on demand when there is none.
void keep_libraries_from_writing();

}  // namespace brelvank::platform
