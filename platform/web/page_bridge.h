// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The page's side of the platform: the few calls the program makes into the
// page's script (brelvank-page.js), which owns the canvas, the drawing of
// the text grid, the keyboard events and the end-of-show panel. Every call returns at once;
// the page acts on it in its own event loop, between the program's slices.

#include <cstdint>
#include <span>
#include <string>

#include "platform/sharp_scaler.h"
#include "platform/text_grid.h"

namespace brelvank::platform::page {

// Whether the page can draw the graphics screen (a canvas with a 2D context).
bool graphics_available();
// The graphics screen appears, or goes (its last picture stays on the page).
void open_graphics();
void close_graphics();

// The size of the graphics canvas's box in device pixels, at least 1x1.
struct CanvasSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};
CanvasSize graphics_canvas_size();
// Whether an animation frame has passed since the last present.
bool frame_passed();
// The canvas takes these bands of the pixels (size.width a row, bytes red,
// green, blue, alpha), resized to size first when it is not that size.
void present_graphics(const std::uint32_t* pixels, CanvasSize size, std::span<const OutputBand> bands);

// The text grid as it is now, to be drawn at the next animation frame; after
// a mode set it takes the graphics screen's place.
void show_text(const TextGrid& grid, bool mode_set);

// The next key event the page took since the last call: KeyboardEvent.code
// with pressed and repeat, or nothing. A "blur" code means the page lost focus.
struct KeyEvent {
  std::string code;
  bool pressed = false;
  bool repeat = false;
};
bool take_key_event(KeyEvent& event);

// Local time of day from the browser's clock, in milliseconds since midnight.
double milliseconds_since_midnight();
// A monotonic clock in milliseconds.
double now_ms();
// Gives the browser's event loop the page for this long; a key, a request to
// stop and, when wake_on_frame, the next animation frame end it early, and
// then it returns true.
bool sleep_ms(double milliseconds, bool wake_on_frame);

// The visitor asked for another show (their own files): this one ends as by
// the window's close button.
bool stop_requested();
// The program has ended with this status; the page says so and offers a new start.
void show_ended(int status);

}  // namespace brelvank::platform::page
