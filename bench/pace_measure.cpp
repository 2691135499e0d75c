// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the real show logic at the real pace for a while, with a display that
// records every palette write and the time it was shown at (the pace's
// moment to show it, as the window's present would), then presses a key and
// prints:
// the calibrated speed factor, the hold and pause durations against the
// lengths the formulas give, the processor time used as a share of one core,
// and the time from the key to the end of the program.
//
//   pace_measure [seconds=60] [data folder=data]

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/linux_time_and_pace.h"
#include "platform/memory/memory_platform.h"
#include "platform/pc_scan_codes.h"
#include "services/random_generator.h"
#include "show/program.h"
#include "show/show_ticks.h"

namespace {

using namespace brelvank;
using namespace brelvank::platform;

double seconds_of(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct PaletteWrite {
  double time;  // when it was shown
  std::uint8_t index;
  PaletteRegister colour;
};

class MeasuredPlatform final {
 public:
  MeasuredPlatform() {
    surface.observe_palette_writes([this](std::uint8_t index, PaletteRegister colour) {
      pace.picture_changed();
      if (recording) writes.push_back({-1, index, colour});
    });
    pace.set_show([this] {
      const double now = seconds_of(CLOCK_MONOTONIC);
      for (auto it = writes.rbegin(); it != writes.rend() && it->time < 0; ++it) it->time = now;
      return LinuxPace::ShowResult{.presented = true};
    });
  }

  MemoryGraphicsSurface surface;
  bool recording = false;
  std::vector<PaletteWrite> writes;
  LinuxPace pace;
  Keyboard keyboard{pace};
  MemoryFileSystem files;

 private:
  MemoryTextConsole console_;
  MemoryStandardInput input_;
  LinuxTimeOfDay time_of_day_{pace};
  MemoryProcess process_;

 public:
  Platform parts{surface, console_, keyboard, input_, time_of_day_, pace, files, process_};
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Spread {
  double median;
  double worst;  // largest relative deviation from the designed length
};

Spread relative_spread(const std::vector<double>& measured, const std::vector<double>& designed) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < measured.size(); ++i) ratios.push_back(measured[i] / designed[i] - 1.0);
  if (ratios.empty()) return {0, 0};
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  double worst = 0;
  for (double r : ratios) worst = std::max(worst, std::fabs(r));
  return {sorted[sorted.size() / 2], worst};
}

}  // namespace

int main(int argc, char** argv) {
  const double run_seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const std::string folder = argc > 2 ? argv[2] : "data";

  MeasuredPlatform platform;
  platform.files.add_file("brelvank.qpl", read_file(folder + "/brelvank.qpl"));
  platform.files.add_file("brelvank.bin", read_file(folder + "/brelvank.bin"));
  Program program(platform.parts);

  const double wall_start = seconds_of(CLOCK_MONOTONIC);
  const double cpu_start = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
  double show_start = 0, cpu_show_start = 0, key_time = 0, cpu_at_key = 0;
  platform.pace.set_slack_work([&] {
    const double now = seconds_of(CLOCK_MONOTONIC);
    if (!platform.recording && program.show_state().speed_factor != 0 &&
        program.show_state().flash_entries[8] != 0) {
      platform.recording = true;
      show_start = now;
      cpu_show_start = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    }
    if (platform.recording && key_time == 0 && now - show_start >= run_seconds) {
      key_time = now;
      cpu_at_key = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
      platform.keyboard.deliver(platform::scan::a);
      platform.keyboard.deliver(platform::scan::break_of(platform::scan::a));
    }
  });
  const int status = program.run();
  const double end_time = seconds_of(CLOCK_MONOTONIC);

  const Single speed = program.show_state().speed_factor;
  constexpr double tick = 1.0 / Pace::ticks_per_second;
  const auto& order = show_ticks::flash_order;

  // Designed lengths: the ticks of each wait pass and of the poll points
  // around a hold and between cycles.
  const double per_pass = static_cast<double>(show_ticks::per_wait_pass);
  const double hold_passes = std::floor(static_cast<double>(store_single(multiply(100.0f, speed)))) + 1;
  // A light is seen from its show to the next one's, or to its black after
  // the last entry of a cycle: the black and the next light are shown together.
  const double designed_hold = (per_pass * hold_passes + static_cast<double>(show_ticks::around_hold)) * tick;
  const double designed_hold_to_next =
      designed_hold + static_cast<double>(show_ticks::between_entries) * tick;
  std::vector<double> holds, designed_holds, pauses, designed_pauses;
  RandomGenerator generator;
  std::vector<double> pause_passes;
  for (int cycle = 0; cycle < 10000; ++cycle) {
    const Single pause_length = store_single(multiply(multiply(generator.random_unit(), speed), 5000.0f));
    generator.random_unit();
    pause_passes.push_back(std::floor(static_cast<double>(pause_length)) + 1);
  }

  const auto& writes = platform.writes;
  double last_black = -1;
  int cycle = 0;
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
    const PaletteWrite& lit = writes[i];
    if (lit.index == 0) break;  // the exit fade
    const PaletteWrite& black = writes[i + 1];
    if (black.index != lit.index || black.colour != PaletteRegister{} || black.time < 0) continue;
    holds.push_back(black.time - lit.time);
    designed_holds.push_back(lit.index == order[8] ? designed_hold : designed_hold_to_next);
    if (lit.index == order[0] && last_black >= 0) {
      pauses.push_back(lit.time - last_black);
      designed_pauses.push_back((per_pass * pause_passes[static_cast<std::size_t>(cycle)] +
                                 static_cast<double>(show_ticks::between_cycles)) *
                                tick);
    }
    if (lit.index == order[0]) ++cycle;
    if (black.index == order[8]) last_black = black.time;
    ++i;
  }

  const Spread hold_spread = relative_spread(holds, designed_holds);
  const Spread pause_spread = relative_spread(pauses, designed_pauses);
  const double show_seconds = key_time - show_start;
  const double cpu_share = (cpu_at_key - cpu_show_start) / show_seconds;

  std::printf("the show's logic on the real pace and clock, with an in-memory display, files and keys\n");
  std::printf("exit status             %d\n", status);
  std::printf("start-up to show        %.3f s\n", show_start - wall_start);
  std::printf("speed_factor            %.7g (elapsed %.7g s)\n", static_cast<double>(speed),
              static_cast<double>(program.show_state().elapsed_time));
  std::printf(
      "holds                   %zu, designed %.4f s (%.4f s to the next light), median %+.2f%%, worst "
      "%+.2f%%\n",
      holds.size(), designed_hold, designed_hold_to_next, hold_spread.median * 100, hold_spread.worst * 100);
  std::printf("pauses                  %zu, median %+.2f%%, worst %.2f%%\n", pauses.size(),
              pause_spread.median * 100, pause_spread.worst * 100);
  std::printf("processor, show         %.3f%% of one core over %.1f s\n", cpu_share * 100, show_seconds);
  std::printf("processor, whole run    %.3f s\n", seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu_start);
  std::printf("key to end              %.1f ms\n", (end_time - key_time) * 1000);
  return 0;
}
