// SPDX-License-Identifier: GPL-2.0-or-later
// Opens the real window, shows the show's picture in the colours of its
// palette list, and then takes commands on standard input, one per line:
//   palette ENTRY RED GREEN BLUE   set one entry (6-bit levels), no pixel written
//   expect FILE                    write what the screen should show, 320x200 PPM
//   scaled FILE                    write what the window should show, scaled to
//                                  its size in real pixels, PPM
//   wait MILLISECONDS              go on pumping events and presenting that long
//   quit                           close the window and end
// Each command is answered with one line, "ok" or "error ...", once what it
// changed has been presented. Window events are pumped all the while.

#include <SDL2/SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/sdl_window.h"
#include "platform/memory/memory_time_and_pace.h"

namespace {

using brelvank::platform::PaletteRegister;
using brelvank::platform::SdlWindow;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The memory image: a 7-byte header naming segment, offset and length, then
// the data, which here must land inside display memory.
bool load_picture(SdlWindow& window, const std::string& path) {
  const std::string file = read_file(path);
  if (file.size() < 7) return false;
  const auto word = [&file](std::size_t at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(file[at]) | static_cast<std::uint8_t>(file[at + 1])
                                                                           << 8);
  };
  const long target = 16L * word(1) + word(3) - 0xA0000L;
  const long length = word(5);
  auto memory = window.memory();
  if (target < 0 || target + length > static_cast<long>(memory.size())) return false;
  if (file.size() < 7 + static_cast<std::size_t>(length)) return false;
  for (long i = 0; i < length; ++i) {
    memory[static_cast<std::size_t>(target + i)] =
        static_cast<std::uint8_t>(file[static_cast<std::size_t>(7 + i)]);
  }
  window.memory_range_changed(static_cast<std::size_t>(target), static_cast<std::size_t>(length));
  return true;
}

// Pairs of entry and colour (red + 256 green + 65536 blue) separated by commas
// and line ends; -1 leaves an entry as it is.
bool load_palette(SdlWindow& window, const std::string& path) {
  std::string text = read_file(path);
  for (char& c : text) {
    if (c == ',' || c == '\r' || c == '\n') c = ' ';
  }
  std::istringstream items(text);
  long entry = 0;
  long colour = 0;
  while (items >> entry >> colour) {
    if (colour == -1) continue;
    if (colour < 0 || (colour & 0xFFC0C0C0L) != 0) return false;
    window.set_palette_register(
        static_cast<std::uint8_t>(entry),
        {static_cast<std::uint8_t>(colour & 63), static_cast<std::uint8_t>((colour >> 8) & 63),
         static_cast<std::uint8_t>((colour >> 16) & 63)});
  }
  return items.eof();
}

bool write_expected(SdlWindow& window, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n320 200\n255\n";
  for (std::size_t i = 0; i < brelvank::platform::visible_bytes; ++i) {
    const PaletteRegister colour = window.palette_register(window.memory()[i]);
    out.put(static_cast<char>(brelvank::platform::eight_bit_level(colour.red)));
    out.put(static_cast<char>(brelvank::platform::eight_bit_level(colour.green)));
    out.put(static_cast<char>(brelvank::platform::eight_bit_level(colour.blue)));
  }
  return static_cast<bool>(out);
}

// The window's picture as the scaler draws it at the window's size, which is
// what a screenshot of the window must show.
bool write_scaled(SdlWindow& window, const std::string& path) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window.sdl_window(), &width, &height);
  if (width <= 0 || height <= 0) return false;
  std::array<PaletteRegister, brelvank::platform::palette_entries> palette{};
  for (std::size_t e = 0; e < palette.size(); ++e)
    palette[e] = window.palette_register(static_cast<std::uint8_t>(e));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  brelvank::platform::scale_picture(window.memory(), brelvank::platform::pixel_table(palette),
                                    {pixels.data(), width, height, width});
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  for (const std::uint32_t pixel : pixels) {
    out.put(static_cast<char>((pixel >> 16) & 0xFF));
    out.put(static_cast<char>((pixel >> 8) & 0xFF));
    out.put(static_cast<char>(pixel & 0xFF));
  }
  return static_cast<bool>(out);
}

// Pumps events and presents as the pace does, until something was presented.
void run_until_presented(SdlWindow& window) {
  const std::uint64_t before = window.presents();
  for (int slice = 0; slice < 500 && window.presents() == before; ++slice) {
    window.pump_events();
    window.present_if_due();
    usleep(2000);
  }
}

void answer(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: window_driver DATA_DIRECTORY\n", stderr);
    return 2;
  }
  const std::string data = argv[1];
  brelvank::platform::MemoryPace pace;
  brelvank::platform::Keyboard keyboard(pace);
  SdlWindow window(keyboard);
  if (!window.available()) {
    answer("error no display");
    return 1;
  }
  try {
    window.open();
  } catch (const brelvank::platform::SurfaceUnavailable& e) {
    answer(std::string("error ") + e.what());
    return 1;
  }
  // As the show starts: palette list first, then the picture.
  if (!load_palette(window, data + "/brelvank.qpl") || !load_picture(window, data + "/brelvank.bin")) {
    answer("error bad data files");
    return 1;
  }
  run_until_presented(window);
  answer("ready");

  std::string pending;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 4) > 0) {
      char buffer[256];
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
    }
    window.pump_events();
    window.present_if_due();

    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      std::istringstream command(pending.substr(0, end));
      pending.erase(0, end + 1);
      std::string verb;
      command >> verb;
      if (verb == "quit") {
        window.close();
        answer("ok");
        return 0;
      }
      if (verb == "palette") {
        int entry = 0, red = 0, green = 0, blue = 0;
        if (!(command >> entry >> red >> green >> blue)) {
          answer("error palette ENTRY RED GREEN BLUE");
          continue;
        }
        window.set_palette_register(static_cast<std::uint8_t>(entry),
                                    {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                     static_cast<std::uint8_t>(blue)});
        run_until_presented(window);
        answer("ok");
      } else if (verb == "wait") {
        int milliseconds = 0;
        command >> milliseconds;
        for (int waited = 0; waited < milliseconds; waited += 4) {
          window.pump_events();
          window.present_if_due();
          usleep(4000);
        }
        answer("ok");
      } else if (verb == "scaled") {
        std::string path;
        command >> path;
        answer(write_scaled(window, path) ? "ok" : "error cannot write " + path);
      } else if (verb == "expect") {
        std::string path;
        command >> path;
        answer(write_expected(window, path) ? "ok" : "error cannot write " + path);
      } else {
        answer("error unknown command " + verb);
      }
    }
  }
  window.close();
  return 0;
}
