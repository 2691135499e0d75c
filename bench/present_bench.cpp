// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of showing the graphics screen: scaling the picture (whole, or the
// rows one palette entry holds) and the present. Goals: no allocation per
// frame, and no present at all while neither the palette nor display memory
// changes.
//
// Run it on a display (an X server such as Xvfb) or headless with
// SDL_VIDEODRIVER=dummy. The allocation counters cover the C++ heap and every
// allocation SDL makes.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/linux/sdl_window.h"
#include "platform/memory/memory_time_and_pace.h"

namespace {

std::atomic<long> allocations{0};

void* counting_malloc(std::size_t size) {
  ++allocations;
  return std::malloc(size);
}
void* counting_calloc(std::size_t count, std::size_t size) {
  ++allocations;
  return std::calloc(count, size);
}
void* counting_realloc(void* old, std::size_t size) {
  ++allocations;
  return std::realloc(old, size);
}
void counting_free(void* p) { std::free(p); }

using namespace brelvank::platform;

// Display memory with every entry in use, and a palette of distinct colours.
void fill_show(SdlWindow& window) {
  auto memory = window.memory();
  for (std::size_t i = 0; i < visible_bytes; ++i) memory[i] = static_cast<std::uint8_t>((i * 37) ^ (i / 320));
  window.memory_changed();
  for (int e = 0; e < 256; ++e) {
    window.set_palette_register(static_cast<std::uint8_t>(e),
                                {static_cast<std::uint8_t>(e & 63), static_cast<std::uint8_t>((e * 3) & 63),
                                 static_cast<std::uint8_t>((e * 7) & 63)});
  }
}

struct OpenWindow {
  MemoryPace pace;
  Keyboard keyboard{pace};
  SdlWindow window{keyboard};
  bool ok = false;
  OpenWindow() {
    if (!window.available()) return;
    try {
      window.open();
      ok = true;
    } catch (const SurfaceUnavailable&) {
    }
  }
};

// Allocations per frame, counted from the start of the tenth iteration to the
// start of the last, so that the benchmark's own start and stop stay out.
class FrameAllocations {
 public:
  void iteration() {
    if (++iterations_ == 10) first_ = allocations;
    last_ = allocations;
  }
  void report(benchmark::State& state) const {
    const double frames = static_cast<double>(iterations_ - 10);
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(last_ - first_) / frames : 0.0;
  }

 private:
  long iterations_ = 0;
  long first_ = 0;
  long last_ = 0;
};

// The scaler alone, into memory of the output's size: the whole picture (marks
// 0), three picture rows (1), and a bulb's area as the show's palette writes
// mark it (2: 56 rows and 37 columns).
void BM_ScaleWholePicture(benchmark::State& state) {
  OpenWindow open;
  if (!open.ok) {
    state.SkipWithError("no window");
    return;
  }
  fill_show(open.window);
  const int width = static_cast<int>(state.range(0));
  const int height = width / 4 * 3;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  PixelTable table;
  for (int e = 0; e < 256; ++e) {
    table[static_cast<std::size_t>(e)] =
        xrgb_pixel(open.window.palette_register(static_cast<std::uint8_t>(e)));
  }
  PictureRows rows = every_picture_row();
  PictureColumns columns;
  if (state.range(1) == 1) rows = PictureRows{}.set(10).set(11).set(120);
  if (state.range(1) == 2) {
    rows = {};
    for (std::size_t y = 20; y < 76; ++y) rows.set(y);
    columns = {46, 82};
  }
  SharpScaler scaler;
  const OutputImage out{pixels.data(), width, height, width};
  FrameAllocations frame_allocations;
  for (auto _ : state) {
    frame_allocations.iteration();
    benchmark::DoNotOptimize(scaler.draw(open.window.memory(), table, out, rows, columns).size());
    benchmark::ClobberMemory();
  }
  frame_allocations.report(state);
}
BENCHMARK(BM_ScaleWholePicture)
    ->ArgNames({"width", "marks"})
    ->Args({1280, 0})
    ->Args({2560, 0})
    ->Args({1280, 1})
    ->Args({2560, 1})
    ->Args({1280, 2})
    ->Args({2560, 2})
    ->Unit(benchmark::kMicrosecond);

// One palette write and the present that shows it: the rows holding the
// entry scaled into the window's framebuffer and sent.
void BM_PresentAfterPaletteWrite(benchmark::State& state) {
  OpenWindow open;
  if (!open.ok) {
    state.SkipWithError("no window");
    return;
  }
  fill_show(open.window);
  open.window.present();
  FrameAllocations frame_allocations;
  std::uint8_t level = 0;
  for (auto _ : state) {
    frame_allocations.iteration();
    level = static_cast<std::uint8_t>((level + 1) & 63);
    open.window.set_palette_register(6, {level, level, 0});
    open.window.present();
  }
  frame_allocations.report(state);
}
BENCHMARK(BM_PresentAfterPaletteWrite)->Unit(benchmark::kMicrosecond);

// The pace's slack work with nothing changed: it must never present.
void BM_IdleSlackWork(benchmark::State& state) {
  OpenWindow open;
  if (!open.ok) {
    state.SkipWithError("no window");
    return;
  }
  fill_show(open.window);
  open.window.present();
  // The window's first events (shown, exposed) ask for a redraw; let them pass.
  for (int i = 0; i < 50; ++i) {
    open.window.pump_events();
    open.window.present();
    SDL_Delay(2);
  }
  const std::uint64_t presents_before = open.window.presents();
  FrameAllocations frame_allocations;
  for (auto _ : state) {
    frame_allocations.iteration();
    open.window.pump_events();
    open.window.present_if_due();
  }
  frame_allocations.report(state);
  state.counters["presents"] = static_cast<double>(open.window.presents() - presents_before);
}
BENCHMARK(BM_IdleSlackWork)->Unit(benchmark::kMicrosecond);

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  // Before SDL allocates anything, so that every allocation of its own is counted.
  SDL_SetMemoryFunctions(counting_malloc, counting_calloc, counting_realloc, counting_free);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
