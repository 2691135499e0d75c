#pragma once
// The page's side of the platform: the few calls the program makes into the
// page's script (brelvank-page.js), which owns the canvas, the text grid,
// the keyboard events and the end-of-show panel. Every call returns at once;
// the page acts on it in its own event loop, between the program's slices.

#include <cstdint>
#include <string>

namespace brelvank::platform::page {

// Whether the page can draw the graphics screen (a canvas with a 2D context).
bool graphics_available();
// The graphics screen appears; the page draws from these 65,536 bytes of
// display memory and 768 bytes of palette (red, green, blue; 0..63 each).
void open_graphics(const std::uint8_t* memory, const std::uint8_t* palette);
// The surface or palette changed: draw at the next animation frame.
void request_present();
// Draw now: the last state before the graphics screen goes away.
void present_now();
void close_graphics();

// The size of the graphics canvas in device pixels; 0x0 while unknown.
struct CanvasSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};
CanvasSize graphics_canvas_size();

// The text grid: a mode set, cells, a scroll of rows.
void set_text_mode(int columns, int rows);
void put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute);
void scroll_up(int top, int bottom, std::uint8_t attribute);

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
// Gives the browser's event loop the page for this long (the program resumes after).
void sleep_ms(unsigned milliseconds);

// The visitor asked for another show (their own files): this one ends as by
// the window's close button.
bool stop_requested();
// The program has ended with this status; the page says so and offers a new start.
void show_ended(int status);

}  // namespace brelvank::platform::page
