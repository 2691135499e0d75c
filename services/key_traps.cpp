// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/key_traps.h"

#include <bit>

#include "services/error_code.h"
#include "services/key_hook_decision.h"

namespace brelvank {

namespace {

// Takes key presses from the keyboard hook to the handlers bound to them, in two halves. The hook
// half only leaves notes in atomics: a bit for each pressed key, a few request flags, and news_ to
// say that something is there. The program's half runs at its poll points, where it turns notes
// into pending traps, queues those that may run, and starts at most one handler per poll. A trap
// is held while its handler runs, so it cannot interrupt itself unless the handler enables it
// again.
constexpr std::uint32_t key_bit(std::size_t key) { return std::uint32_t{1} << key; }

// The keys that have codes of their own, so that their traps can be taken.
constexpr std::uint32_t keys_with_codes = [] {
  // Bits 1 to 14, 30 and 31 are set. Keys 15 to 25 pass check_key_number but have no bit here, so
  // the hook never marks them.
  std::uint32_t keys = key_bit(30) | key_bit(31);
  for (std::size_t key = 1; key <= last_cursor_key; ++key) keys |= key_bit(key);
  return keys;
}();

// A handler's end without a running handler.
constexpr ErrorCode return_without_call = 3;

}  // namespace

KeyTraps::KeyTraps(platform::Keyboard& keyboard, platform::Pace& pace, const ErrorState& errors,
                   PrinterEcho& printer_echo)
    : keyboard_(keyboard), pace_(pace), errors_(errors), printer_echo_(printer_echo) {}

// The keyboard was given a plain pointer to this object, so it must be withdrawn before the object
// goes.
KeyTraps::~KeyTraps() { remove_keyboard_hook(); }

void KeyTraps::module_start() {
  for (KeyTrap& trap : traps_) trap = KeyTrap{};
  queue_head_ = 0;
  queue_count_ = 0;
  if (!hook_installed_) {
    keyboard_.install_hook(this);
    hook_installed_ = true;
  }
  printer_echo_armed_.store(true);
  pause_armed_.store(true);
  // Break starts out unarmed, so outside a pause Ctrl+Break goes on to the standard handler.
  break_armed_.store(false);
  armed_keys_.store(0);
  pressed_keys_.store(0);
  printer_echo_request_.store(false);
  pause_request_.store(false);
  break_request_.store(false);
  paused_.store(false);
  news_.store(false);
  printer_echo_.on = false;
}

void KeyTraps::remove_keyboard_hook() {
  if (!hook_installed_) return;
  keyboard_.install_hook(nullptr);
  hook_installed_ = false;
}

void KeyTraps::poll_point() {
  pace_.tick();
  poll_events();
}

void KeyTraps::poll_events() {
  // The flag is taken before the notes are read, so a note left during the collection raises it
  // again for the next poll.
  if (news_.exchange(false, std::memory_order_acq_rel)) collect_notes();
  if (queue_count_ == 0) return;
  // Queued traps keep their places while the error handler is active; presses are still collected
  // above.
  if (errors_.error_handler_active()) return;
  start_due_trap();
}

// Returns only when no note is left and no pause is on. A pause therefore holds the program here
// until a second pause request flips paused_ back.
void KeyTraps::collect_notes() {
  for (;;) {
    if (collect_one_note()) continue;
    if (!paused_.load(std::memory_order_acquire)) return;
    // The show stands still here; the platform keeps delivering keys in the
    // ticks, and the pace keeps this loop from running a core flat out.
    pace_.tick();
  }
}

bool KeyTraps::collect_one_note() {
  if (printer_echo_request_.exchange(false, std::memory_order_acq_rel)) {
    printer_echo_.on = !printer_echo_.on;
    return true;
  }
  // The hook marks only armed keys with codes, lowest key number first here.
  if (const std::uint32_t pressed = pressed_keys_.load(std::memory_order_acquire); pressed != 0) {
    // With keys 1 and 4 marked the value is 18, which gives key 1 now and key 4 on the next call.
    const auto key = static_cast<std::size_t>(std::countr_zero(pressed));
    // Clears this one bit only, so that a key the hook marks in the meantime is not lost.
    pressed_keys_.fetch_and(~key_bit(key), std::memory_order_acq_rel);
    KeyTrap& trap = traps_[key];
    if (trap.on || trap.held) {
      const bool newly_pending = !trap.pending;
      trap.pending = true;
      // Further presses while one is pending merge into it. A held trap just remembers the press,
      // to be queued when the hold ends.
      if (newly_pending && trap.on && !trap.held) join_queue(key);
    }
    return true;
  }
  if (pause_request_.exchange(false, std::memory_order_acq_rel)) {
    paused_.store(!paused_.load(std::memory_order_acquire), std::memory_order_release);
    return true;
  }
  return break_request_.exchange(false, std::memory_order_acq_rel);
}

void KeyTraps::join_queue(std::size_t key) {
  KeyTrap& trap = traps_[key];
  // The queued flag keeps a key from standing in the ring twice.
  if (trap.queued || !trap.handler) return;
  trap_queue_[(queue_head_ + queue_count_) % key_slots] = static_cast<std::uint8_t>(key);
  ++queue_count_;
  trap.queued = true;
}

// Needs a queue that is not empty, which poll_events checks. The pending mark is cleared before
// the handler runs, so a press collected during the handler counts as a new one.
void KeyTraps::start_due_trap() {
  const std::size_t key = trap_queue_[queue_head_];
  queue_head_ = (queue_head_ + 1) % key_slots;
  --queue_count_;
  KeyTrap& trap = traps_[key];
  trap.queued = false;
  trap.pending = false;
  trap.held = true;

  if (handler_contexts_ >= max_handler_contexts) raise_error(error::out_of_stack_space);
  // Each handler context may make one return; return_from_trap uses it up.
  return_depths_[static_cast<std::size_t>(handler_contexts_)] = 1;
  ++handler_contexts_;
  // An error raised inside the handler abandons it: its context goes, its
  // trap stays held, and the flow it interrupted is never resumed.
  struct ContextGuard {
    int& contexts;
    ~ContextGuard() { --contexts; }
  } guard{handler_contexts_};

  // A copy, so that the handler may rebind its own trap while it runs.
  const std::function<void()> handler = trap.handler;
  if (handler) handler();

  // Read afresh, since the handler may have changed its own trap. If it enabled the trap again and
  // the key is already queued, join_queue leaves the queue alone.
  if (trap.on) {
    trap.held = false;
    if (trap.pending) join_queue(key);
  }
}

// Only does the bookkeeping: control goes back when the handler function itself returns. A second
// call in the same context, or a call outside a handler, raises error 3.
void KeyTraps::return_from_trap() {
  if (handler_contexts_ == 0) raise_error(return_without_call);
  int& depth = return_depths_[static_cast<std::size_t>(handler_contexts_ - 1)];
  if (depth == 0) raise_error(return_without_call);
  --depth;
}

// Must come before the number is used as an index or a shift count, as it also turns away zero and
// negative numbers.
void KeyTraps::check_key_number(std::int16_t key_number) const {
  const bool valid = (key_number >= 1 && key_number <= 25) ||
                     (keyboard_.enhanced() && (key_number == 30 || key_number == 31));
  if (!valid) raise_error(error::illegal_function_call);
}

// Binding alone does not arm the key; enable_key_trap does that.
void KeyTraps::set_key_trap(std::int16_t key_number, std::function<void()> handler) {
  check_key_number(key_number);
  traps_[static_cast<std::size_t>(key_number)].handler = std::move(handler);
}

void KeyTraps::enable_key_trap(std::int16_t key_number) {
  check_key_number(key_number);
  const auto key = static_cast<std::size_t>(key_number);
  KeyTrap& trap = traps_[key];
  if (!trap.on && !trap.held) armed_keys_.fetch_or(key_bit(key), std::memory_order_acq_rel);
  // Worked out before the flags are overwritten. Inside the trap's own handler the hold counts as
  // a change, so a press already pending is queued at once.
  const bool changed = !trap.on || trap.held;
  trap.on = true;
  trap.held = false;
  if (changed && trap.pending) join_queue(key);
}

void KeyTraps::keyboard_hook(std::uint8_t code) {
  const KeyHookAction action = decide_key_hook({
      .code = code,
      .prefix_seen = prefix_seen_,
      .shift_flags = keyboard_.shift_flags(),
      .paused = paused_.load(std::memory_order_acquire),
      .armed_keys = armed_keys_.load(std::memory_order_acquire) & keys_with_codes,
      .printer_echo_armed = printer_echo_armed_.load(std::memory_order_acquire),
      .pause_armed = pause_armed_.load(std::memory_order_acquire),
      .break_armed = break_armed_.load(std::memory_order_acquire),
  });
  // Carried over to the next code, which may mean another key after a prefix byte.
  prefix_seen_ = action.prefix_seen;
  if (action.printer_echo_request) printer_echo_request_.store(true, std::memory_order_release);
  if (action.pressed_key != 0) pressed_keys_.fetch_or(key_bit(action.pressed_key), std::memory_order_acq_rel);
  if (action.pause_request) pause_request_.store(true, std::memory_order_release);
  if (action.break_request) break_request_.store(true, std::memory_order_release);
  // Stored after the notes, with release order, so that the poll which sees news_ set also sees
  // what was noted.
  if (action.news) news_.store(true, std::memory_order_release);
  // A code not passed on stops here: an armed F1 sets bit 1 and news_, and the standard handler
  // never gets that press.
  if (action.passed_on) keyboard_.standard_handler(code);
}

}  // namespace brelvank
