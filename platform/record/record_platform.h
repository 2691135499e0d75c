// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The recording platform: the show runs on it unchanged, in virtual time, with
// keys from a script and files from the current directory, and its display
// keeps a log of everything the window would have shown. The script's times
// count from the window's first opening, where the recording starts.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/null_parts.h"
#include "platform/platform.h"
#include "platform/posix/posix_file_system.h"
#include "platform/record/record_console.h"
#include "platform/record/record_surface.h"
#include "platform/record/record_time.h"

namespace brelvank::platform {

// Scan codes of set 1 that the keyboard sends at one tick.
struct ScriptedKey {
  std::uint64_t tick = 0;  // from the window's first opening
  std::vector<std::uint8_t> codes;
};

class RecordPlatform final {
 public:
  explicit RecordPlatform(const std::vector<ScriptedKey>& keys);
  RecordPlatform(const RecordPlatform&) = delete;
  RecordPlatform& operator=(const RecordPlatform&) = delete;

  Platform& parts() { return parts_; }

  // Ends the program through its end sequence that many ticks after the
  // window's first opening, as the window's close button would.
  void stop_at(std::uint64_t tick);
  // The same at the next tick.
  void stop_soon();
  // The tick the window first opened at, once it has.
  std::optional<std::uint64_t> opened_at() const { return opened_at_; }
  // Whether the program was ended by a stop rather than by itself.
  bool stopped() const { return stopped_; }

  RecordSurface& surface() { return surface_; }
  const RecordConsole& console() const { return console_; }
  const RecordPace& pace() const { return pace_; }

 private:
  void opened();
  void stop_now();
  void answer_report();

  RecordPace pace_;
  Keyboard keyboard_{pace_};
  RecordTimeOfDay time_of_day_{pace_};
  RecordSurface surface_{pace_};
  RecordConsole console_;
  NoStandardInput standard_input_;
  PosixFileSystem files_;
  // The program's control is kept for the stop.
  NoProcess process_{false};
  std::vector<ScriptedKey> keys_;
  std::optional<std::uint64_t> opened_at_;
  std::optional<std::uint64_t> stop_after_;  // ticks from the opening
  bool stopped_ = false;
  std::uint64_t stop_tick_ = 0;
  std::size_t answered_length_ = 0;
  Platform parts_{surface_, console_, keyboard_, standard_input_, time_of_day_, pace_, files_, process_};
};

}  // namespace brelvank::platform
