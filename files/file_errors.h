// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How the platform's refusals of a file operation become the program's codes.

#include "platform/file_system.h"

namespace brelvank {

// An open refused: 53 for a missing file and every refusal without a code of
// its own, 76 for a missing directory on the way, 75 for access denied, 70 for
// a sharing violation, 57 for the medium itself.
[[noreturn]] void raise_open_failure(const platform::FileError& failure);

// A read or close refused: 70 for a sharing violation, 57 for the medium
// itself, 75 for everything else.
[[noreturn]] void raise_transfer_failure(const platform::FileError& failure);

// The platform's open for reading, with its refusal raised as above.
platform::FileHandle open_or_raise(platform::FileSystem& files, const std::string& name);

}  // namespace brelvank
