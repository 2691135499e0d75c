// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of the two calls that stand in every pass of the show's waits: a
// poll point with nothing to do, and a key read with no key typed.

#include <benchmark/benchmark.h>

#include "platform/keyboard.h"
#include "platform/memory/memory_standard_input.h"
#include "platform/pc_scan_codes.h"
#include "services/error_state.h"
#include "services/key_traps.h"
#include "services/keyboard_reads.h"

namespace {

using namespace brelvank;

// A pace whose slices never end within a run, so only the tick itself counts.
class UnpacedPace final : public platform::Pace {
 protected:
  void on_slice() override { slice_end_ = ticks_ + 1'000'000'000; }
};

struct Rig {
  Rig() {
    traps.module_start();
    for (const std::int16_t key : {std::int16_t{1}, std::int16_t{2}, std::int16_t{3}}) {
      traps.set_key_trap(key, [this] { traps.return_from_trap(); });
      traps.enable_key_trap(key);
    }
  }
  UnpacedPace pace;
  platform::Keyboard keyboard{pace};
  platform::MemoryStandardInput standard_input;
  ErrorState errors;
  PrinterEcho printer_echo;
  KeyTraps traps{keyboard, pace, errors, printer_echo};
  KeyboardReads reads{keyboard, standard_input, [] {}};
};

void BM_PollEventsWithNothingToDo(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.traps.poll_events();
}
BENCHMARK(BM_PollEventsWithNothingToDo);

void BM_PollPointWithNothingToDo(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.traps.poll_point();
}
BENCHMARK(BM_PollPointWithNothingToDo);

void BM_ReadKeyNowaitWithNoKey(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) benchmark::DoNotOptimize(rig.reads.read_key_nowait());
}
BENCHMARK(BM_ReadKeyNowaitWithNoKey);

// A taken key and its handler, for scale: hook, collection, queue and start.
void BM_TrappedKeyToItsHandler(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    rig.keyboard.deliver(platform::scan::f1);
    rig.traps.poll_events();
  }
}
BENCHMARK(BM_TrappedKeyToItsHandler);

}  // namespace

BENCHMARK_MAIN();
