#include "platform/linux/terminal_repair.h"

#include <unistd.h>

#include <atomic>

namespace brelvank::platform {

namespace {

std::atomic<bool> terminal_touched{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read inside a signal handler");

}  // namespace

void note_terminal_touched() { terminal_touched.store(true); }

void repair_terminal_output() {
  if (!terminal_touched.load()) return;
  static const char repair[] = "\x1b[0m\x1b[?7h\x1b[?25h\r\n";
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, repair, sizeof repair - 1);
}

}  // namespace brelvank::platform
