// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/page_bridge.h"

#include <emscripten.h>

#include <array>

// Each call goes to the object the page handed to the module as Module.page.
// clang-format off
EM_JS(int, brelvank_graphics_available, (), { return Module.page.graphicsAvailable() ? 1 : 0; });
EM_JS(void, brelvank_open_graphics, (), { Module.page.openGraphics(); });
EM_JS(void, brelvank_close_graphics, (), { Module.page.closeGraphics(); });
EM_JS(int, brelvank_canvas_width, (), { return Module.page.canvasWidth(); });
EM_JS(int, brelvank_canvas_height, (), { return Module.page.canvasHeight(); });
EM_JS(int, brelvank_frame_passed, (), { return Module.page.framePassed() ? 1 : 0; });
// Pointers arrive as byte addresses in the module's memory, while HEAP32 is indexed in ints, hence
// the shift by 2. Three bands at byte 4096 become ints 1024 up to, but not including, 1036. The
// subarray is a view of that memory, not a copy.
EM_JS(void, brelvank_present_graphics, (const std::uint32_t* pixels, int width, int height, const int* bands, int count), {
  Module.page.presentGraphics(HEAPU8, pixels, width, height, HEAP32.subarray(bands >> 2, (bands >> 2) + count * 4));
});
// Two bytes a cell, so an 80 x 25 grid is a view of 4000 bytes.
EM_JS(void, brelvank_show_text, (const std::uint8_t* cells, int columns, int rows, int mode_set), {
  Module.page.showText(HEAPU8.subarray(cells, cells + columns * rows * 2), columns, rows, mode_set !== 0);
});
// The result packs both flags: 1 is a first press, 3 a repeated one, 0 a release. As 0 is a real
// event, an empty queue has to answer with a negative number.
EM_JS(int, brelvank_take_key_event, (char* code, int capacity), {
  const event = Module.page.takeKeyEvent();
  if (!event) return -1;
  stringToUTF8(event.code, code, capacity);
  return (event.pressed ? 1 : 0) | (event.repeat ? 2 : 0);
});
// Built from local clock fields, so 01:02:03.004 gives 3723004.
EM_JS(double, brelvank_milliseconds_since_midnight, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});
EM_JS(int, brelvank_stop_requested, (), { return Module.page.stopRequested() ? 1 : 0; });
// Asyncify suspends the program's whole call stack here until the page calls wake_up; the value
// passed to it becomes the int returned.
EM_JS(int, brelvank_sleep, (double milliseconds, int wake_on_frame), {
  return Asyncify.handleSleep((wake_up) => Module.page.sleep(milliseconds, wake_on_frame !== 0, wake_up));
});
EM_JS(void, brelvank_show_ended, (int status), { Module.page.showEnded(status); });
// clang-format on

namespace brelvank::platform::page {

bool graphics_available() { return brelvank_graphics_available() != 0; }
void open_graphics() { brelvank_open_graphics(); }
void close_graphics() { brelvank_close_graphics(); }
CanvasSize graphics_canvas_size() { return {brelvank_canvas_width(), brelvank_canvas_height()}; }
bool frame_passed() { return brelvank_frame_passed() != 0; }

void present_graphics(const std::uint32_t* pixels, CanvasSize size, std::span<const OutputBand> bands) {
  // The script steps through the bands by int position, so a field added to OutputBand must stop
  // the build.
  static_assert(sizeof(OutputBand) == 4 * sizeof(int), "the page reads a band as four ints");
  brelvank_present_graphics(pixels, size.width, size.height, reinterpret_cast<const int*>(bands.data()),
                            static_cast<int>(bands.size()));
}

void show_text(const TextGrid& grid, bool mode_set) {
  static_assert(sizeof(GridCell) == 2, "the page reads a cell as its character, then its attribute");
  // Before the first mode set the grid is 0 x 0, and the view the script gets is empty.
  brelvank_show_text(reinterpret_cast<const std::uint8_t*>(grid.cells().data()), grid.columns(), grid.rows(),
                     mode_set ? 1 : 0);
}

bool take_key_event(KeyEvent& event) {
  std::array<char, 64> code{};
  // The capacity includes the closing zero, so at most 63 bytes of the code's name are kept.
  const int flags = brelvank_take_key_event(code.data(), static_cast<int>(code.size()));
  // The caller's event keeps its old contents when nothing was queued.
  if (flags < 0) return false;
  event.code = code.data();
  event.pressed = (flags & 1) != 0;
  event.repeat = (flags & 2) != 0;
  return true;
}

double milliseconds_since_midnight() { return brelvank_milliseconds_since_midnight(); }
double now_ms() { return emscripten_get_now(); }
bool sleep_ms(double milliseconds, bool wake_on_frame) {
  return brelvank_sleep(milliseconds, wake_on_frame ? 1 : 0) != 0;
}
bool stop_requested() { return brelvank_stop_requested() != 0; }
void show_ended(int status) { brelvank_show_ended(status); }

}  // namespace brelvank::platform::page
