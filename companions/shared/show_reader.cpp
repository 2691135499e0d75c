// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/shared/show_reader.h"

#include <algorithm>
#include <string>

#include "companions/shared/tool_errors.h"
#include "display/display.h"
#include "files/file_table.h"
#include "files/picture_file.h"
#include "platform/memory/memory_graphics_surface.h"
#include "platform/memory/memory_text_console.h"
#include "services/error_code.h"
#include "services/number_model.h"
#include "services/printer_echo.h"

namespace brelvank::tools {

namespace {

// Turns the show's numbered error into a FileProblem, which run_tool reports on standard error and
// ends with status 1. It never returns, so neither handler in read_show can fall through to a
// half-read screen.
[[noreturn]] void show_would_stop(const std::string& where, const ErrorRaised& raised) {
  throw FileProblem(where + ": the show would stop here with \"Error: " + std::to_string(raised.code) +
                    "\" (" + std::string(error_text(raised.code)) + ")");
}

}  // namespace

ShowScreen read_show(platform::FileSystem& files) {
  platform::MemoryGraphicsSurface surface;
  platform::MemoryTextConsole console;
  PrinterEcho printer_echo;
  Display display(surface, console, printer_echo);
  FileTable table(files);
  display.take_over_start_screen();
  set_control_word();
  display.set_graphics_screen();
  display.clear_screen();

  // Counts the pairs fully applied, for the message alone: a failure in the third pair reads
  // "after 2 pairs", while 0 means the open or the first pair failed and just the file's name is
  // given.
  int pairs = 0;
  try {
    table.open_for_input(show_list_name, 1);
    while (table.end_of_file(1) == 0) {
      Single entry = 0;
      Single colour = 0;
      table.input_numbers(1, {&entry, &colour});
      // The entry is converted before the colour, as the show does.
      const std::int16_t entry_number = round_to_int16(entry);
      display.set_palette_entry(entry_number, round_to_int32(colour));
      ++pairs;
    }
    // Inside the try, so an error raised on closing is reported with the pair count too.
    table.close_file(1);
  } catch (const ErrorRaised& raised) {
    set_control_word();
    show_would_stop(pairs == 0 ? std::string(show_list_name)
                               : std::string(show_list_name) + ", after " + std::to_string(pairs) + " pairs",
                    raised);
  }
  try {
    // Draws straight onto the surface that the display has already set up and cleared, so it must
    // come after those calls.
    load_picture(files, surface, show_picture_name);
  } catch (const ErrorRaised& raised) {
    set_control_word();
    show_would_stop(show_picture_name, raised);
  }

  ShowScreen screen;
  const auto memory = surface.memory();
  // Copies just the first visible_bytes of the surface's memory, which must hold at least that
  // many. The result outlives the local surface.
  std::copy(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(platform::visible_bytes),
            screen.pixels.begin());
  // The cast keeps each register number intact as long as palette_entries is at most 256.
  for (std::size_t e = 0; e < screen.palette.size(); ++e) {
    screen.palette[e] = surface.palette_register(static_cast<std::uint8_t>(e));
  }
  return screen;
}

}  // namespace brelvank::tools
