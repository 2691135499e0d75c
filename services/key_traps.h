// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Poll points and key traps. The keyboard hook takes the presses of armed keys
// out of the key stream and marks them; at the next poll point a marked key
// makes its trap due and its handler runs as a subroutine, then the
// interrupted flow goes on. The same hook and poll serve Ctrl+NumLock (pause)
// and Ctrl+PrtSc (printer echo).
//
// The hook may run on another flow than the poll (an interrupt, a thread, a
// callback inside a tick of the pace): it shares with the main flow only the
// atomic flags below. The trap records and the queue of due traps belong to
// the main flow alone.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/keyboard.h"
#include "platform/time_and_pace.h"
#include "services/error_state.h"
#include "services/printer_echo.h"

namespace brelvank {

class KeyTraps final : public platform::ScanCodeHook {
 public:
  // Handlers nested deeper than this find no stack room: "Out of stack space".
  // Each trap is held while its handler runs, so only a handler that enables
  // its own trap again can nest that deep.
  static constexpr int max_handler_contexts = 64;

  KeyTraps(platform::Keyboard& keyboard, platform::Pace& pace, const ErrorState& errors,
           PrinterEcho& printer_echo);
  ~KeyTraps() override;
  KeyTraps(const KeyTraps&) = delete;
  KeyTraps& operator=(const KeyTraps&) = delete;

  // Resets traps and queue, installs the hook (once), arms printer echo and
  // pause, disarms every key; pause and printer echo end up off.
  void module_start();

  // A poll point of the show control: one tick of the pace, then poll_events().
  void poll_point();
  // Collects what the hook noted and starts at most one due trap.
  void poll_events();

  // Key numbers 1 to 25, and 30 and 31 on an enhanced keyboard; others raise 5.
  void set_key_trap(std::int16_t key_number, std::function<void()> handler);
  void enable_key_trap(std::int16_t key_number);
  // The last step of every handler; outside a handler it raises 3.
  void return_from_trap();

  // Runs for every code the keyboard sends, before the standard handler.
  void keyboard_hook(std::uint8_t code) override;
  // The end sequence's step: the standard handler takes the hook's place.
  void remove_keyboard_hook();

  bool paused() const { return paused_.load(std::memory_order_acquire); }
  // How many handlers are running, the innermost last.
  int running_handlers() const { return handler_contexts_; }

 private:
  static constexpr std::size_t key_slots = 32;  // key numbers 0..31; 0 is unused

  struct KeyTrap {
    bool on = false;
    bool held = false;
    bool pending = false;
    bool queued = false;
    std::function<void()> handler;
  };

  void check_key_number(std::int16_t key_number) const;
  void collect_notes();
  bool collect_one_note();
  void join_queue(std::size_t key);
  void start_due_trap();

  platform::Keyboard& keyboard_;
  platform::Pace& pace_;
  const ErrorState& errors_;
  PrinterEcho& printer_echo_;

  // Shared with the hook.
  // Bit k: key number k is armed; its press was taken and awaits the poll.
  std::atomic<std::uint32_t> armed_keys_{0};
  std::atomic<std::uint32_t> pressed_keys_{0};
  std::atomic<bool> news_{false};
  std::atomic<bool> printer_echo_request_{false};
  std::atomic<bool> pause_request_{false};
  std::atomic<bool> break_request_{false};
  std::atomic<bool> printer_echo_armed_{false};
  std::atomic<bool> pause_armed_{false};
  std::atomic<bool> break_armed_{false};
  std::atomic<bool> paused_{false};
  // The hook's own: whether the previous code was a prefix byte.
  bool prefix_seen_ = false;

  // The main flow's.
  std::array<KeyTrap, key_slots> traps_{};
  std::array<std::uint8_t, key_slots> trap_queue_{};
  std::size_t queue_head_ = 0;
  std::size_t queue_count_ = 0;
  // Return depth of each running handler, the innermost last.
  std::array<int, max_handler_contexts> return_depths_{};
  int handler_contexts_ = 0;
  bool hook_installed_ = false;
};

}  // namespace brelvank
