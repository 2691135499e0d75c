// SPDX-License-Identifier: GPL-2.0-or-later
// Records a stretch of the show from a data folder the way brelvank-record
// does, in one process, and prints the processor time of each stage and the
// size of the GIF. Goals: a minute at 640x480 in under 1 s, under 1 MB.
//
//   record_measure [seconds=60] [data folder=data] [scale=2]

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "companions/record/recorder.h"

namespace {

double processor_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv) {
  using namespace brelvank::record;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const std::string folder = argc > 2 ? argv[2] : "data";
  const int scale = argc > 3 ? std::atoi(argv[3]) : 2;
  std::filesystem::current_path(folder);

  Options options;
  options.stop_tick = static_cast<std::uint64_t>(seconds * 10000);
  options.scale = scale;
  const double start = processor_seconds();
  const Recording recording = record_show(options);
  const double recorded = processor_seconds();
  const std::vector<std::uint8_t> gif = encode_gif(recording, scale);
  const double encoded = processor_seconds();

  std::printf("brelvank-record's own platform and encoder, in one process, no file written\n");
  std::printf("show recorded           %.0f s of show, %zu frames\n", seconds, recording.frames.size());
  std::printf("processor, show run     %.3f s\n", recorded - start);
  std::printf("processor, GIF          %.3f s at %dx%d\n", encoded - recorded, 320 * scale, 240 * scale);
  std::printf("processor, total        %.3f s (goal < 1 s for 60 s at 640x480)\n", encoded - start);
  std::printf("GIF size                %zu bytes (goal < 1048576)\n", gif.size());
  return 0;
}
