// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Ctrl+PrtSc toggles it at a poll point; while it is on, printed text is also
// written to the printer device.

namespace brelvank {

struct PrinterEcho {
  bool on = false;
};

}  // namespace brelvank
