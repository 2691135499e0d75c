// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The error state of the whole system: the current code, the handler, and
// whether the handler (or the end of the program) is under way.

#include <functional>

#include "services/error_code.h"

namespace brelvank {

class ErrorState {
 public:
  // A handler never returns: it ends the program.
  using Handler = std::function<void()>;

  // From here on the handler takes every error raised while it is not active.
  void set_error_trap(Handler handler) { handler_ = std::move(handler); }
  ErrorCode current_error_code() const { return current_code_; }
  bool error_handler_active() const { return handler_active_; }
  FailingLocation failing_location() const { return location_; }

  // Records a raised error and decides where it goes: true when the handler
  // takes it (the handler is then active), false for the fatal report.
  bool route(const ErrorRaised& raised) {
    current_code_ = raised.code;
    location_ = raised.location;
    if (handler_ && !handler_active_ && raised.code >= 1 && raised.code <= 255) {
      handler_active_ = true;
      return true;
    }
    handler_active_ = false;
    return false;
  }
  const Handler& handler() const { return handler_; }

  // Used by the end of the program.
  void clear_error_code() { current_code_ = 0; }
  void set_handler_active() { handler_active_ = true; }

 private:
  ErrorCode current_code_ = 0;
  Handler handler_;
  bool handler_active_ = false;
  FailingLocation location_;
};

}  // namespace brelvank
