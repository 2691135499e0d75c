// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of the number model's operations in the software extended format
// beside the x87's own long double: a pass of a counted loop (a comparison,
// +1 and a store), the show's other operations, and the power.

#include <benchmark/benchmark.h>

#include "services/number_rules.h"
#include "services/soft_extended.h"

namespace {

using namespace brelvank;

template <typename T>
void BM_CountedLoopPass(benchmark::State& state) {
  using Rules = NumberRules<T>;
  float counter = 0;
  const float bound = 1e7f;
  for (auto _ : state) {
    if (Rules::compare_numbers(counter, bound) == Comparison::above) counter = 0;
    counter = Rules::store_single(Rules::add(counter, 1.0f));
    benchmark::DoNotOptimize(counter);
  }
}

template <typename T>
void BM_SpeedKeyStep(benchmark::State& state) {
  using Rules = NumberRules<T>;
  float speed = 3.249f;
  for (auto _ : state) {
    speed = Rules::store_single(Rules::multiply(speed, 1.5f));
    speed = Rules::store_single(Rules::divide(speed, 1.5f));
    benchmark::DoNotOptimize(speed);
  }
}

template <typename T>
void BM_RoundToInt32(benchmark::State& state) {
  using Rules = NumberRules<T>;
  float level = 42;
  for (auto _ : state) {
    benchmark::DoNotOptimize(level);
    benchmark::DoNotOptimize(Rules::round_to_int32(Rules::add(Rules::multiply(level, 256.0f), level)));
  }
}

template <typename T>
void BM_Power(benchmark::State& state) {
  using Rules = NumberRules<T>;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Rules::power(T(256), T(2)));
    benchmark::DoNotOptimize(Rules::power(T(3.7f), T(0.41f)));
  }
}

BENCHMARK_TEMPLATE(BM_CountedLoopPass, SoftExtended);
BENCHMARK_TEMPLATE(BM_SpeedKeyStep, SoftExtended);
BENCHMARK_TEMPLATE(BM_RoundToInt32, SoftExtended);
BENCHMARK_TEMPLATE(BM_Power, SoftExtended);
#if BRELVANK_HAVE_X87_EXTENDED
BENCHMARK_TEMPLATE(BM_CountedLoopPass, long double);
BENCHMARK_TEMPLATE(BM_SpeedKeyStep, long double);
BENCHMARK_TEMPLATE(BM_RoundToInt32, long double);
BENCHMARK_TEMPLATE(BM_Power, long double);
#endif

}  // namespace

BENCHMARK_MAIN();
