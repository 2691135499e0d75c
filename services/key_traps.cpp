#include "services/key_traps.h"

#include "services/error_code.h"

namespace brelvank {

namespace {

using platform::shift::alt;
using platform::shift::ctrl;

// Per-key flags shared with the hook.
constexpr std::uint8_t flag_defined = 0x01;
constexpr std::uint8_t flag_armed = 0x02;
constexpr std::uint8_t flag_pressed = 0x04;
constexpr std::uint8_t flags_taken = flag_defined | flag_armed | flag_pressed;

// A handler's end without a running handler.
constexpr ErrorCode return_without_call = 3;

constexpr std::uint8_t code_prtsc = 0x37;
constexpr std::uint8_t code_num_lock = 0x45;
constexpr std::uint8_t code_scroll_lock = 0x46;
constexpr std::uint8_t code_f11 = 0x57;
constexpr std::uint8_t code_f12 = 0x58;

// Make codes of keys 1 to 14: F1 to F10, then Up, Left, Right, Down of the keypad.
constexpr std::array<std::uint8_t, 15> make_codes{0x00, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41,
                                                  0x42, 0x43, 0x44, 0x48, 0x4B, 0x4D, 0x50};

// The trap test: the key number a code stands for, or 0. F11 and F12 are
// found with or without prefix; the others only unprefixed, so the grey
// cursor keys are not the keypad's.
constexpr std::size_t key_of_code(std::uint8_t code, bool prefixed) {
  if (code == code_f11) return 30;
  if (code == code_f12) return 31;
  if (code >= code_f11 || prefixed) return 0;
  for (std::size_t key = 1; key < make_codes.size(); ++key) {
    if (make_codes[key] == code) return key;
  }
  return 0;
}

// What a pause does with a code that no step before took.
enum class PausedCode { goes_on, taken, ends_pause };

constexpr PausedCode while_paused(std::uint8_t code) {
  switch (code) {
    case 0x1D:  // Ctrl
    case 0x2A:  // Left Shift
    case 0x36:  // Right Shift
      return PausedCode::goes_on;
    case 0x52:  // Insert
    case 0x3A:  // CapsLock
    case 0x45:  // NumLock
    case 0x46:  // ScrollLock
    case 0x38:  // Alt
      return PausedCode::taken;
    default:
      return PausedCode::ends_pause;
  }
}

}  // namespace

KeyTraps::KeyTraps(platform::Keyboard& keyboard, platform::Pace& pace, const ErrorState& errors,
                   PrinterEcho& printer_echo)
    : keyboard_(keyboard), pace_(pace), errors_(errors), printer_echo_(printer_echo) {
  for (std::size_t key = 1; key < make_codes.size(); ++key) key_flags_[key].store(flag_defined);
  key_flags_[30].store(flag_defined);
  key_flags_[31].store(flag_defined);
}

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
  break_armed_.store(false);
  for (auto& flags : key_flags_) flags.fetch_and(static_cast<std::uint8_t>(~(flag_armed | flag_pressed)));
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
  if (news_.exchange(false, std::memory_order_acq_rel)) collect_notes();
  if (queue_count_ == 0) return;
  if (errors_.error_handler_active()) return;
  start_due_trap();
}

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
  for (std::size_t key = 1; key < key_slots; ++key) {
    if ((key_flags_[key].load(std::memory_order_acquire) & flags_taken) != flags_taken) continue;
    key_flags_[key].fetch_and(static_cast<std::uint8_t>(~flag_pressed), std::memory_order_acq_rel);
    KeyTrap& trap = traps_[key];
    if (trap.on || trap.held) {
      const bool newly_pending = !trap.pending;
      trap.pending = true;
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
  if (trap.queued || !trap.handler) return;
  trap_queue_[(queue_head_ + queue_count_) % key_slots] = static_cast<std::uint8_t>(key);
  ++queue_count_;
  trap.queued = true;
}

void KeyTraps::start_due_trap() {
  const std::size_t key = trap_queue_[queue_head_];
  queue_head_ = (queue_head_ + 1) % key_slots;
  --queue_count_;
  KeyTrap& trap = traps_[key];
  trap.queued = false;
  trap.pending = false;
  trap.held = true;

  if (handler_contexts_ >= max_handler_contexts) raise_error(error::out_of_stack_space);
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

  if (trap.on) {
    trap.held = false;
    if (trap.pending) join_queue(key);
  }
}

void KeyTraps::return_from_trap() {
  if (handler_contexts_ == 0) raise_error(return_without_call);
  int& depth = return_depths_[static_cast<std::size_t>(handler_contexts_ - 1)];
  if (depth == 0) raise_error(return_without_call);
  --depth;
}

void KeyTraps::check_key_number(std::int16_t key_number) const {
  const bool valid = (key_number >= 1 && key_number <= 25) ||
                     (keyboard_.enhanced() && (key_number == 30 || key_number == 31));
  if (!valid) raise_error(error::illegal_function_call);
}

void KeyTraps::set_key_trap(std::int16_t key_number, std::function<void()> handler) {
  check_key_number(key_number);
  traps_[static_cast<std::size_t>(key_number)].handler = std::move(handler);
}

void KeyTraps::enable_key_trap(std::int16_t key_number) {
  check_key_number(key_number);
  const auto key = static_cast<std::size_t>(key_number);
  KeyTrap& trap = traps_[key];
  if (!trap.on && !trap.held) key_flags_[key].fetch_or(flag_armed, std::memory_order_acq_rel);
  const bool changed = !trap.on || trap.held;
  trap.on = true;
  trap.held = false;
  if (changed && trap.pending) join_queue(key);
}

void KeyTraps::keyboard_hook(std::uint8_t code) {
  const std::uint8_t shift_state = keyboard_.shift_flags();
  const bool paused = paused_.load(std::memory_order_acquire);
  const auto take = [this] { news_.store(true, std::memory_order_release); };

  if (code == 0xE0 || code == 0xE1) {
    prefix_seen_ = true;
  } else {
    const bool prefixed = prefix_seen_;
    prefix_seen_ = false;
    const bool ctrl_down = (shift_state & ctrl) != 0;
    const bool alt_down = (shift_state & alt) != 0;

    // Ctrl+PrtSc (or Ctrl with the keypad's *) asks for the printer echo and
    // still goes on, so the reads see the key as well.
    if (ctrl_down && code == code_prtsc && printer_echo_armed_.load(std::memory_order_acquire)) {
      printer_echo_request_.store(true, std::memory_order_release);
      news_.store(true, std::memory_order_release);
    }

    // In a pause a release counts as a press of its key.
    const std::uint8_t key_code = paused ? static_cast<std::uint8_t>(code & 0x7F) : code;

    // Shift, Ctrl and Alt play no part: Shift+F1 is key 1 as F1 is.
    const std::size_t key = key_of_code(key_code, prefixed);
    if (key != 0 && (key_flags_[key].load(std::memory_order_acquire) & (flag_defined | flag_armed)) ==
                        (flag_defined | flag_armed)) {
      key_flags_[key].fetch_or(flag_pressed, std::memory_order_acq_rel);
      take();
      return;
    }

    if (ctrl_down && key_code == code_num_lock) {
      // Ctrl+Alt+NumLock is swallowed; Ctrl+NumLock asks for the pause.
      if (alt_down) return take();
      if (pause_armed_.load(std::memory_order_acquire)) {
        if (!paused) pause_request_.store(true, std::memory_order_release);
        return take();
      }
    } else if (ctrl_down && key_code == code_scroll_lock) {
      // Ctrl+Alt+Break is swallowed as it is without a network to pass it to.
      if (alt_down) return take();
      if (break_armed_.load(std::memory_order_acquire)) {
        break_request_.store(true, std::memory_order_release);
        return take();
      }
    }
  }

  if (paused) {
    const std::uint8_t key_code = static_cast<std::uint8_t>(code & 0x7F);
    switch (code == 0xE0 || code == 0xE1 ? PausedCode::ends_pause : while_paused(key_code)) {
      case PausedCode::goes_on:
        break;
      case PausedCode::taken:
        return take();
      case PausedCode::ends_pause:
        pause_request_.store(true, std::memory_order_release);
        return take();
    }
  }
  // The standard handler reads the code from the keyboard itself, so it
  // always gets the code as sent, a release as a release.
  keyboard_.standard_handler(code);
}

}  // namespace brelvank
