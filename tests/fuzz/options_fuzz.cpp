// SPDX-License-Identifier: GPL-2.0-or-later
// Whatever the command line, the companion programs' option readers give
// options within their bounds or refuse with their own usage error, which
// the programs turn into status 2; nothing else may escape them.
//
// The input is the arguments after the program's name, each ended by a NUL
// as the kernel hands them over; all three readers get the same arguments.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "companions/export/export_options.h"
#include "companions/import/import_options.h"
#include "companions/record/options.h"
#include "companions/shared/tool_errors.h"
#include "platform/time_and_pace.h"

namespace {

using namespace brelvank;

void check(bool holds) {
  if (!holds) std::abort();
}

void fuzz_record(const std::vector<std::string>& arguments) {
  try {
    const record::Options options = record::parse_options(arguments);
    check(options.scale >= 1 && options.scale <= record::largest_scale);
    // Every time counts from the window's opening, so a key at 0 is a key at
    // the first moment; a stop comes after the start of the recording.
    const std::uint64_t longest_tick =
        static_cast<std::uint64_t>(record::longest_seconds) * platform::Pace::ticks_per_second;
    check(options.from_tick <= longest_tick);
    if (options.stop_tick)
      check(*options.stop_tick > options.from_tick && *options.stop_tick <= longest_tick);
    for (const record::KeyAt& key : options.keys) check(key.tick <= longest_tick && !key.codes.empty());
    check(!options.output.empty());
    check(!options.frames_folder || !options.frames_folder->empty());
  } catch (const record::OptionError&) {
  }
}

void fuzz_import(const std::vector<std::string>& arguments) {
  try {
    const tools::ImportOptions options = tools::parse_import_options(arguments);
    // With neither --help nor --version, a picture was named.
    if (!options.help && !options.version) {
      bool named = false;
      for (const std::string& argument : arguments) named = named || argument == options.picture;
      check(named);
    }
  } catch (const tools::UsageProblem&) {
  }
}

void fuzz_export(const std::vector<std::string>& arguments) {
  try {
    const tools::ExportOptions options = tools::parse_export_options(arguments);
    check(options.scale >= 0 && options.scale <= tools::largest_scale);
  } catch (const tools::UsageProblem&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  std::string argument;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(argument);
      argument.clear();
    } else {
      argument.push_back(static_cast<char>(data[i]));
    }
  }
  // A last argument without its NUL counts as well.
  if (!argument.empty()) arguments.push_back(argument);
  fuzz_record(arguments);
  fuzz_import(arguments);
  fuzz_export(arguments);
  return 0;
}
