// SPDX-License-Identifier: GPL-2.0-or-later
// brelvank-record: the show, run in virtual time, written as the moving
// picture its window would have shown.

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companions/record/options.h"
#include "companions/record/output_files.h"
#include "companions/record/recorder.h"
#include "companions/shared/tool_errors.h"
#include "companions/shared/whole_files.h"

namespace {

using namespace brelvank::record;
using brelvank::tools::replace_whole_files;

constexpr const char* program_name = "brelvank-record";

std::string frame_name(std::size_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame%06zu.png", number);
  return name;
}

// The frames' durations for a video tool (the concat list of ffmpeg).
std::string frame_list(const std::vector<std::uint32_t>& delays) {
  std::string list = "ffconcat version 1.0\n";
  for (std::size_t i = 0; i < delays.size(); ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "file %s\nduration %u.%02u\n", frame_name(i + 1).c_str(),
                  delays[i] / 100, delays[i] % 100);
    list += line;
  }
  // The last file once more, so that its duration counts.
  if (!delays.empty()) list += "file " + frame_name(delays.size()) + "\n";
  return list;
}

// Thrown when a signal that ends the program came while outputs were being
// written: unwinding removes what was begun, and the signal then acts.
struct Interrupted {};

int run(const Options& options) {
  // A frames folder that cannot be used is found out before the show runs.
  if (options.frames_folder) check_output_folder(*options.frames_folder);

  // Up to here nothing is on the disk, and a signal ends the program at once.
  const Recording recording = record_show(options);
  if (recording.frames.empty()) {
    std::fprintf(stderr,
                 recording.window_opened
                     ? "%s: the show had ended before the start of the recording\n"
                     : "%s: the show had not opened its screen by the end of the recording\n",
                 program_name);
    return 1;
  }
  const std::vector<std::uint8_t> gif = encode_gif(recording, options.scale);

  // From the first file written, a signal waits: until the GIF takes its
  // name everything begun is removed before it acts; after that the frames
  // folder takes its name too. Declared before the folder, so that it acts
  // once the folder is gone.
  const brelvank::tools::TerminationHeld held;
  const auto unless_signalled = [] {
    if (brelvank::tools::TerminationHeld::signalled()) throw Interrupted{};
  };
  std::optional<OutputFolder> frames;
  if (options.frames_folder) {
    frames.emplace(*options.frames_folder);
    std::vector<std::uint32_t> delays;
    encode_png_frames(recording, options.scale,
                      [&](std::size_t number, const std::vector<std::uint8_t>& png, std::uint32_t delay) {
                        unless_signalled();
                        frames->add(frame_name(number), png);
                        delays.push_back(delay);
                      });
    const std::string list = frame_list(delays);
    frames->add("frames.ffconcat", {reinterpret_cast<const std::uint8_t*>(list.data()), list.size()});
  }
  if (std::filesystem::path(options.output).filename().empty())
    throw OutputError(options.output + ": not a file name");
  replace_whole_files(std::array{brelvank::tools::OutputFile{options.output, gif}}, unless_signalled);
  if (frames) frames->commit();
  return 0;
}

int record(const std::vector<std::string>& arguments) {
  const Options options = parse_options(arguments);
  if (brelvank::tools::answered_help_or_version(program_name, options.help, options.version, help_text))
    return 0;
  try {
    return run(options);
  } catch (const Interrupted&) {
    // Not reached: the signal ends the program as run() lets go of it. Caught
    // so that leaving run() removes what it had begun.
    return 1;
  } catch (const ShowError& error) {
    for (const std::string& line : error.lines) std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) { return brelvank::tools::run_tool(program_name, argc, argv, record); }
