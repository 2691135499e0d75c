// SPDX-License-Identifier: GPL-2.0-or-later
// brelvank-record as a user runs it: a picture of nine bands, one for each
// flash entry, recorded and played back from the GIF, checked against the
// show's timing and colours worked out here from its rules; its options,
// errors and outputs.

#include <gtest/gtest.h>
#include <spng.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "brelvank_version.h"
#include "companions/shared/show_lights.h"
#include "platform/record/record_time.h"
#include "tests/gif_frames.h"

namespace brelvank {
namespace {

namespace fs = std::filesystem;
using testing::PlayedFrame;
using testing::PlayedGif;

constexpr const auto& flash_entries = tools::light_entries;
constexpr int ticks_per_second = 10000;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Band k: columns 35k + 5 to 35k + 29, rows 20 to 179, of flash entry k;
// everything else entry 0, the background the fade lights.
std::string band_picture() {
  std::string file{'\xFD', '\x00', '\xA0', '\x00', '\x00', '\x00', '\xFA'};
  std::string pixels(64000, '\0');
  for (int k = 0; k < 9; ++k) {
    for (int y = 20; y < 180; ++y) {
      for (int x = 35 * k + 5; x < 35 * k + 30; ++x)
        pixels[static_cast<std::size_t>(y * 320 + x)] =
            static_cast<char>(flash_entries[static_cast<std::size_t>(k)]);
    }
  }
  return file + pixels;
}

// The flash entries start black, as in the show's own list.
std::string band_palette() {
  std::string list;
  for (int entry : flash_entries) list += std::to_string(entry) + ",0\r\n";
  return list;
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fs::temp_directory_path() / ("brelvank_record_" + std::to_string(stamp));
    fs::create_directories(folder_);
    write_bytes(folder_ / "brelvank.bin", band_picture());
    write_bytes(folder_ / "brelvank.qpl", band_palette());
  }
  void TearDown() override { fs::remove_all(folder_); }

  Outcome record(const std::string& arguments) {
    // A run that has not ended in two minutes has hung: status 124.
    const std::string command = "cd \"" + folder_.string() + "\" && timeout -k 5 120 \"" +
                                BRELVANK_RECORD_BINARY + "\" " + arguments + " >run.out 2>run.err";
    Outcome run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = read_bytes(folder_ / "run.out");
    run.err = read_bytes(folder_ / "run.err");
    fs::remove(folder_ / "run.out");
    fs::remove(folder_ / "run.err");
    return run;
  }
  // Whatever the folder holds besides the two data files.
  std::vector<std::string> other_files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name != "brelvank.bin" && name != "brelvank.qpl") names.push_back(name);
    }
    return names;
  }

  fs::path folder_;
};

// --- The show's rules, worked out on their own -----------------------------

float single(long double value) { return static_cast<float>(value); }

struct Generator {
  std::uint32_t state = 327680;
  float next() {
    state = (state * 16598013u + 12820163u) % 16777216u;
    return single(static_cast<long double>(state) / 16777216.0L);
  }
};

std::uint8_t eight_bit(int level) { return static_cast<std::uint8_t>(std::lround(level * 255.0 / 63.0)); }
std::uint32_t rgb_of(int red, int green, int blue) {
  return static_cast<std::uint32_t>(eight_bit(red)) << 16 |
         static_cast<std::uint32_t>(eight_bit(green)) << 8 | eight_bit(blue);
}

struct ShowRules {
  float speed_factor = 0;
  std::vector<long> pause_passes;  // cycle by cycle
  std::vector<int> colour_rows;
  long hold_passes = 0;
  int fade_step = 0;

  ShowRules() {
    // The recording's clock starts at 08:00:00.00; the calibration's 1003
    // poll points, one tick each, span 0.1003 s, so its readings lie ten
    // hundredths apart.
    const long start = platform::RecordTimeOfDay::start_hundredths;
    const float first = single(static_cast<long double>(start) / 100.0L);
    const float second = single(static_cast<long double>(start + 10) / 100.0L);
    const float elapsed = single(static_cast<long double>(second) - first);
    speed_factor = single(static_cast<long double>(0.33f) / elapsed);
    Generator generator;
    for (int cycle = 0; cycle < 4; ++cycle) {
      const float pause = single(static_cast<long double>(generator.next()) * speed_factor * 5000.0L);
      pause_passes.push_back(static_cast<long>(std::floor(pause)) + 1);
      colour_rows.push_back(static_cast<int>(std::floor(static_cast<long double>(generator.next()) * 3)) + 1);
    }
    hold_passes = static_cast<long>(std::floor(single(100.0L * speed_factor))) + 1;
    fade_step = static_cast<int>(std::nearbyint(static_cast<double>(speed_factor) * 2));
  }

  // A pass of a pause or a hold costs two poll points and one key status
  // request, a tick each.
  static double seconds_of_passes(long passes) { return static_cast<double>(passes) * 3 / ticks_per_second; }
  double hold_seconds() const { return seconds_of_passes(hold_passes); }

  static int brightness(int position) { return tools::light_brightness(position); }
  // Rows 1, 2 and 3 as the show's generator picks them.
  static std::uint32_t flash_colour(int position, int row) {
    const platform::PaletteRegister c =
        tools::light_colour(tools::light_rows[static_cast<std::size_t>(row - 1)], position);
    return rgb_of(c.red, c.green, c.blue);
  }
};

// Where the test looks in a 640x480 frame: inside band k, and the background.
constexpr int band_x(int k) { return 2 * (35 * k + 17); }
constexpr int band_y = 240;

// What a frame shows: the colour of each band and of the background.
struct Look {
  std::array<std::uint32_t, 9> bands{};
  std::uint32_t background = 0;
  friend bool operator==(const Look&, const Look&) = default;
};

Look look_of(const PlayedGif& gif, const PlayedFrame& frame) {
  Look look;
  for (int k = 0; k < 9; ++k) look.bands[static_cast<std::size_t>(k)] = gif.at(frame, band_x(k), band_y);
  look.background = gif.at(frame, 4, 4);
  return look;
}

// Consecutive frames that look alike, as one stretch of time.
struct Stretch {
  Look look;
  double start = 0;     // seconds
  double duration = 0;  // seconds
};

std::vector<Stretch> stretches_of(const PlayedGif& gif) {
  std::vector<Stretch> stretches;
  for (const PlayedFrame& frame : gif.frames) {
    const Look look = look_of(gif, frame);
    if (!stretches.empty() && stretches.back().look == look) {
      stretches.back().duration += frame.delay / 100.0;
      continue;
    }
    stretches.push_back({look, frame.start / 100.0, frame.delay / 100.0});
  }
  return stretches;
}

int lit_band(const Look& look) {
  int lit = -1;
  for (int k = 0; k < 9; ++k) {
    if (look.bands[static_cast<std::size_t>(k)] == 0) continue;
    if (lit >= 0) return -2;  // more than one
    lit = k;
  }
  return lit;
}

constexpr double step = 0.01;  // one GIF delay step
// From the window's opening to the first pause: the palette list, the
// picture and the show's two tables, under two hundred poll points.
constexpr double start_up_allowance = 0.02;

TEST_F(Recorder, TheFlashAndTheFadeAsTheRulesTimeThem) {
  const ShowRules rules;
  ASSERT_EQ(rules.fade_step, 7) << "a fade that ends on grey 63";
  // The key falls well inside the second pause; its time, as every time of
  // the command line, counts from the window's opening, as the GIF's does.
  const double first_light = rules.seconds_of_passes(rules.pause_passes[0]);
  const double flash_end = first_light + 9 * rules.hold_seconds();
  const double key_time = 6.0;
  ASSERT_LT(flash_end + 0.5, key_time);
  ASSERT_GT(flash_end + rules.seconds_of_passes(rules.pause_passes[1]), key_time + 0.5);

  const Outcome run = record("--keys a@6 --output show.gif");
  ASSERT_EQ(run.status, 0) << run.err;
  const PlayedGif gif = testing::play_gif((folder_ / "show.gif").string());
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 480);
  EXPECT_TRUE(gif.loops);
  const std::vector<Stretch> stretches = stretches_of(gif);
  ASSERT_GE(stretches.size(), 11u);

  // Dark to begin with, until the first pause is over.
  EXPECT_EQ(stretches[0].look, Look{});
  EXPECT_NEAR(stretches[1].start, first_light, start_up_allowance + step);

  // The nine entries in order, each in the first cycle's row at its level,
  // each for one hold; the instant of black between two is never seen.
  const int row = rules.colour_rows[0];
  std::vector<int> levels;
  for (int k = 0; k < 9; ++k) levels.push_back(ShowRules::brightness(k));
  ASSERT_EQ(levels, (std::vector<int>{10, 18, 26, 34, 42, 34, 26, 18, 10}));
  for (int k = 0; k < 9; ++k) {
    const Stretch& lit = stretches[static_cast<std::size_t>(1 + k)];
    ASSERT_EQ(lit_band(lit.look), k) << "entry position " << k;
    EXPECT_EQ(lit.look.bands[static_cast<std::size_t>(k)], ShowRules::flash_colour(k, row))
        << "level " << ShowRules::brightness(k);
    EXPECT_EQ(lit.look.background, 0u);
    EXPECT_NEAR(lit.duration, rules.hold_seconds(), step) << "hold of position " << k;
  }

  // Dark again through the second pause, up to the key.
  const Stretch& pause = stretches[10];
  EXPECT_EQ(pause.look, Look{});
  EXPECT_NEAR(pause.start + pause.duration, key_time, step);

  // The fade has no wait: its steps pass in a few ticks, so what the GIF
  // keeps of it can only be levels of the fade, rising, to grey 63, which
  // stays for the second the last picture is held.
  std::vector<std::uint32_t> fade_levels;
  for (int level = 0; level <= 63; level += rules.fade_step)
    fade_levels.push_back(rgb_of(level, level, level));
  ASSERT_EQ(fade_levels.back(), rgb_of(63, 63, 63));
  std::size_t reached = 0;
  for (std::size_t i = 11; i < stretches.size(); ++i) {
    EXPECT_EQ(lit_band(stretches[i].look), -1);
    const auto found = std::find(fade_levels.begin() + static_cast<std::ptrdiff_t>(reached),
                                 fade_levels.end(), stretches[i].look.background);
    ASSERT_NE(found, fade_levels.end()) << "not a level of the fade, or not rising";
    reached = static_cast<std::size_t>(found - fade_levels.begin());
  }
  EXPECT_EQ(stretches.back().look.background, rgb_of(63, 63, 63));
  EXPECT_NEAR(stretches.back().duration, 1.0, step);
  EXPECT_NEAR(gif.duration() / 100.0, key_time + 1.0, step);
}

TEST_F(Recorder, AKeyInAHoldLeavesThatEntryLitThroughTheFade) {
  const ShowRules rules;
  // Halfway through the fifth hold.
  const double key_time = ShowRules::seconds_of_passes(rules.pause_passes[0]) + 4.5 * rules.hold_seconds();
  const Outcome run = record("--keys a@" + std::to_string(key_time));
  ASSERT_EQ(run.status, 0) << run.err;
  const PlayedGif gif = testing::play_gif((folder_ / "brelvank.gif").string());
  const Look last = look_of(gif, gif.frames.back());
  EXPECT_EQ(lit_band(last), 4);
  EXPECT_EQ(last.bands[4], ShowRules::flash_colour(4, rules.colour_rows[0]));
  EXPECT_EQ(last.background, rgb_of(63, 63, 63));
}

TEST_F(Recorder, F1MakesTheHoldsLongerByHalf) {
  const ShowRules rules;
  // Pressed in the first pause: that pause keeps its bound, the holds after
  // it take the new factor.
  const Outcome run = record("--keys F1@1");
  ASSERT_EQ(run.status, 0) << run.err;
  const PlayedGif gif = testing::play_gif((folder_ / "brelvank.gif").string());
  const std::vector<Stretch> stretches = stretches_of(gif);
  const float slower = single(static_cast<long double>(rules.speed_factor) * 1.5L);
  const long passes = static_cast<long>(std::floor(single(100.0L * slower))) + 1;
  ASSERT_GE(stretches.size(), 10u);
  EXPECT_NEAR(stretches[1].start, ShowRules::seconds_of_passes(rules.pause_passes[0]),
              start_up_allowance + step);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(lit_band(stretches[static_cast<std::size_t>(1 + k)].look), k);
    EXPECT_NEAR(stretches[static_cast<std::size_t>(1 + k)].duration, ShowRules::seconds_of_passes(passes),
                step);
  }
}

TEST_F(Recorder, WithoutSecondsItStopsAtTheEndOfTheSecondFlash) {
  const ShowRules rules;
  const Outcome run = record("--scale 1");
  ASSERT_EQ(run.status, 0) << run.err;
  const PlayedGif gif = testing::play_gif((folder_ / "brelvank.gif").string());
  EXPECT_EQ(gif.width, 320);
  EXPECT_EQ(gif.height, 240);
  const double expected = ShowRules::seconds_of_passes(rules.pause_passes[0]) +
                          ShowRules::seconds_of_passes(rules.pause_passes[1]) + 18 * rules.hold_seconds();
  EXPECT_NEAR(gif.duration() / 100.0, expected, start_up_allowance + 2 * step);
}

TEST_F(Recorder, EveryFrameAViewerShowsLastsTwoHundredthsOrMoreAndIsOneImage) {
  // Viewers show an image of one hundredth or none for a tenth of a second,
  // and every image as a frame of its own. F2 twice makes holds of a few
  // hundredths, where the moment of dark between two lights can round to one.
  const Outcome bands = record("--seconds 20 --keys F2@0.5,F2@0.6 --output bands.gif");
  ASSERT_EQ(bands.status, 0) << bands.err;
  // The show's own picture at 640x480 blends rows into more colours than
  // one table holds.
  const fs::path data = fs::path(BRELVANK_SOURCE_DIR) / "data";
  fs::copy_file(data / "brelvank.bin", folder_ / "brelvank.bin", fs::copy_options::overwrite_existing);
  fs::copy_file(data / "brelvank.qpl", folder_ / "brelvank.qpl", fs::copy_options::overwrite_existing);
  const Outcome own = record("--seconds 20 --keys F2@0.5,F2@0.6 --output own.gif");
  ASSERT_EQ(own.status, 0) << own.err;

  for (const char* name : {"bands.gif", "own.gif"}) {
    const PlayedGif gif = testing::play_gif((folder_ / name).string());
    for (std::size_t i = 0; i < gif.frames.size(); ++i)
      EXPECT_GE(gif.frames[i].delay, 2u) << name << ", frame " << i + 1 << " of " << gif.frames.size();
    EXPECT_NEAR(gif.duration() / 100.0, 20, step) << name;
  }
  // The light runs from band to band with no dark frame between two.
  const PlayedGif gif = testing::play_gif((folder_ / "bands.gif").string());
  const std::vector<Stretch> stretches = stretches_of(gif);
  int flashes = 0;
  for (std::size_t i = 1; i < stretches.size(); ++i) {
    const int lit = lit_band(stretches[i].look);
    ASSERT_NE(lit, -2) << "two bands lit at " << stretches[i].start << " s";
    if (lit > 0) {
      EXPECT_EQ(lit_band(stretches[i - 1].look), lit - 1)
          << "band " << lit << " at " << stretches[i].start << " s";
    }
    if (lit == 8) ++flashes;
  }
  EXPECT_GE(flashes, 5);
}

// The played frame that shows at hundredth t.
const PlayedFrame& frame_at(const PlayedGif& gif, std::uint32_t t) {
  for (const PlayedFrame& frame : gif.frames) {
    if (frame.delay > 0 && t < frame.start + frame.delay) return frame;
  }
  return gif.frames.back();
}

TEST_F(Recorder, EveryTimeCountsFromTheWindowsOpeningAsTheGifsOwnTime) {
  const ShowRules rules;
  // A key at 4 s ends the show 4 s into the GIF: the fade starts there.
  const Outcome key = record("--keys a@4 --output key.gif");
  ASSERT_EQ(key.status, 0) << key.err;
  const PlayedGif keyed = testing::play_gif((folder_ / "key.gif").string());
  const std::vector<Stretch> stretches = stretches_of(keyed);
  const auto faded = std::find_if(stretches.begin(), stretches.end(),
                                  [](const Stretch& stretch) { return stretch.look.background != 0; });
  ASSERT_NE(faded, stretches.end());
  EXPECT_NEAR(faded->start, 4.0, step);
  EXPECT_NEAR(keyed.duration() / 100.0, 4.0 + 1.0, step);

  // --from: the same show, its first seconds left out, every frame at its
  // own time less the start; --seconds still ends it at its time.
  ASSERT_EQ(record("--seconds 12 --keys F2@8.5 --output whole.gif").status, 0);
  const Outcome later = record("--from 2.5 --seconds 12 --keys F2@8.5 --output later.gif");
  ASSERT_EQ(later.status, 0) << later.err;
  const PlayedGif whole = testing::play_gif((folder_ / "whole.gif").string());
  const PlayedGif from = testing::play_gif((folder_ / "later.gif").string());
  ASSERT_EQ(from.duration(), 950u);
  for (std::uint32_t t = 0; t < from.duration(); ++t) {
    ASSERT_EQ(look_of(from, frame_at(from, t)), look_of(whole, frame_at(whole, t + 250))) << "at " << t;
  }
  EXPECT_EQ(look_of(from, from.frames.front()), Look{}) << "in the first pause: the picture, lights dark";

  // Without --seconds, the second flash that ends after --from ends it.
  const Outcome default_end = record("--from 5 --output default.gif");
  ASSERT_EQ(default_end.status, 0) << default_end.err;
  const PlayedGif ended = testing::play_gif((folder_ / "default.gif").string());
  double third_flash_end = 0;
  for (int cycle = 0; cycle < 3; ++cycle)
    third_flash_end += ShowRules::seconds_of_passes(rules.pause_passes[static_cast<std::size_t>(cycle)]) +
                       9 * rules.hold_seconds();
  ASSERT_LT(ShowRules::seconds_of_passes(rules.pause_passes[0]) + 9 * rules.hold_seconds(), 5.0);
  EXPECT_NEAR(ended.duration() / 100.0, third_flash_end - 5, start_up_allowance + 2 * step);

  // A start the show never reaches.
  const Outcome too_late = record("--keys a@1 --from 3 --output late.gif");
  EXPECT_EQ(too_late.status, 1);
  EXPECT_EQ(too_late.err, "brelvank-record: the show had ended before the start of the recording\n");
  EXPECT_FALSE(fs::exists(folder_ / "late.gif"));
}

TEST_F(Recorder, SameBytesEveryRun) {
  ASSERT_EQ(record("--seconds 4.5 --keys F2@0.5,F2@0.6 --output one.gif").status, 0);
  ASSERT_EQ(record("--seconds 4.5 --keys F2@0.5,F2@0.6 --output two.gif").status, 0);
  const std::string one = read_bytes(folder_ / "one.gif");
  EXPECT_FALSE(one.empty());
  EXPECT_EQ(one, read_bytes(folder_ / "two.gif"));
  // The same on every machine: a checksum of this recording (64-bit FNV-1a).
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : one) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  EXPECT_EQ(hash, 0x092fea006c51c13bull) << std::hex << hash;
}

TEST_F(Recorder, BadCommandLinesEndWithStatusTwoAndNoOutput) {
  const char* const cases[] = {
      "--bogus",
      "extra",
      "--seconds",
      "--seconds abc",
      "--seconds 0",
      "--seconds -1",
      "--seconds 4000",
      "--seconds 1e400",
      "--seconds=",
      "--scale 0",
      "--scale 9",
      "--scale 2.5",
      "--keys F13@1",
      "--keys a",
      "--keys @1",
      "--keys a@x",
      "--keys a@1,",
      "--keys a@-1",
      "--help=yes",
      "--output ''",
      "--frames ''",
      "--seconds 0.00004",
      "--seconds 0.009",
      "--from",
      "--from x",
      "--from -1",
      "--from 4000",
      "--from 3 --seconds 3",
      "--seconds 2 --from 3",
      "--from 2 --seconds 2.005",
      "--output -",
      "-o -",
      "--frames -",
      "--output=-",
      "-h=1",
  };
  for (const char* arguments : cases) {
    const Outcome run = record(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.err.find("brelvank-record: "), std::string::npos) << arguments << ": " << run.err;
    EXPECT_EQ(other_files(), std::vector<std::string>{}) << arguments;
  }
}

TEST_F(Recorder, HelpAndVersion) {
  const Outcome help = record("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: brelvank-record", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("from the opening of the show's window"), std::string::npos) << help.out;
  EXPECT_EQ(record("-h").out, help.out);
  const Outcome version = record("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("brelvank-record ") + brelvank::version + "\n");
}

TEST_F(Recorder, AShowErrorGoesToStandardErrorWithStatusOne) {
  struct Case {
    const char* name;
    const char* remove;
    std::string picture;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no palette list", "brelvank.qpl", band_picture(), {"Error: 53", "File: BRELVANK.QPL not found"}},
      {"no picture", "brelvank.bin", band_picture(), {"Error: 53", "File: BRELVANK.BIN not found"}},
  };
  for (const Case& c : cases) {
    write_bytes(folder_ / "brelvank.bin", c.picture);
    write_bytes(folder_ / "brelvank.qpl", band_palette());
    fs::remove(folder_ / c.remove);
    const Outcome run = record("--output show.gif");
    EXPECT_EQ(run.status, 1) << c.name;
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(run.err, expected) << c.name;
    EXPECT_FALSE(fs::exists(folder_ / "show.gif")) << c.name;
  }
  // A bad colour in the list: the report's code, after the window was open.
  write_bytes(folder_ / "brelvank.bin", band_picture());
  write_bytes(folder_ / "brelvank.qpl", "2,64\r\n");
  const Outcome bad = record("");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("Error: 5", 0), 0u) << bad.err;
  EXPECT_EQ(other_files(), std::vector<std::string>{});
}

TEST_F(Recorder, AnOutputThatCannotBeWrittenLeavesNothing) {
  fs::create_directories(folder_ / "locked");
  fs::create_directories(folder_ / "taken");
  write_bytes(folder_ / "taken" / "keep", "x");
  const Outcome missing = record("--seconds 1 --output nowhere/show.gif");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nowhere/show.gif"), std::string::npos) << missing.err;
  const Outcome folder = record("--seconds 1 --output locked");
  EXPECT_EQ(folder.status, 1);
  EXPECT_TRUE(fs::is_empty(folder_ / "locked"));
  const Outcome frames = record("--seconds 1 --frames taken --output show.gif");
  EXPECT_EQ(frames.status, 1);
  EXPECT_FALSE(fs::exists(folder_ / "show.gif"));
  std::vector<std::string> left = other_files();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"locked", "taken"}));
}

std::optional<std::vector<std::uint32_t>> decode_png(const std::string& bytes, int& width, int& height) {
  spng_ctx* context = spng_ctx_new(0);
  spng_set_png_buffer(context, bytes.data(), bytes.size());
  spng_ihdr header{};
  std::size_t size = 0;
  std::optional<std::vector<std::uint32_t>> result;
  if (spng_get_ihdr(context, &header) == 0 && spng_decoded_image_size(context, SPNG_FMT_RGB8, &size) == 0) {
    std::vector<std::uint8_t> rgb(size);
    if (spng_decode_image(context, rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0) == 0) {
      width = static_cast<int>(header.width);
      height = static_cast<int>(header.height);
      std::vector<std::uint32_t> pixels;
      for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        pixels.push_back(static_cast<std::uint32_t>(rgb[i]) << 16 |
                         static_cast<std::uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2]);
      result = pixels;
    }
  }
  spng_ctx_free(context);
  return result;
}

TEST_F(Recorder, PngFramesAreTheGifsFramesWithTheirDurations) {
  fs::create_directories(folder_ / "frames");  // an empty folder gives way
  const Outcome run = record("--seconds 5 --frames frames --output show.gif");
  ASSERT_EQ(run.status, 0) << run.err;
  const PlayedGif gif = testing::play_gif((folder_ / "show.gif").string());
  // The GIF may carry a frame in pieces; the PNGs are whole pictures.
  std::vector<const PlayedFrame*> whole;
  for (const PlayedFrame& frame : gif.frames) {
    if (frame.delay > 0) whole.push_back(&frame);
  }
  std::string list = read_bytes(folder_ / "frames" / "frames.ffconcat");
  EXPECT_EQ(list.rfind("ffconcat version 1.0\n", 0), 0u);
  std::uint32_t listed = 0;
  for (std::size_t at = list.find("duration "); at != std::string::npos; at = list.find("duration ", at + 1))
    listed += static_cast<std::uint32_t>(std::lround(std::stod(list.substr(at + 9)) * 100));
  EXPECT_EQ(listed, gif.duration());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%06zu.png", i + 1);
    int width = 0, height = 0;
    const auto pixels = decode_png(read_bytes(folder_ / "frames" / name), width, height);
    ASSERT_TRUE(pixels) << name;
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_TRUE(*pixels == whole[i]->canvas) << name;
  }
  EXPECT_FALSE(fs::exists(folder_ / "frames" /
                          ("frame" + std::string(6 - std::to_string(whole.size() + 1).size(), '0') +
                           std::to_string(whole.size() + 1) + ".png")));
}

// The options of the README's command that makes docs/show.gif.
std::string readme_recording_options() {
  std::ifstream readme(fs::path(BRELVANK_SOURCE_DIR) / "README.md");
  const std::string program = "brelvank-record ";
  const std::string output = "--output ../docs/show.gif";
  for (std::string line; std::getline(readme, line);) {
    const std::size_t at = line.find(program);
    const std::size_t out = line.find(output);
    if (at == std::string::npos || out == std::string::npos) continue;
    std::string options = line.substr(at + program.size());
    return options.replace(options.find(output), output.size(), "--output show.gif");
  }
  return {};
}

TEST_F(Recorder, TheCommittedShowGifIsTheReadmesRecordingAndLoopsOnThePicture) {
  const fs::path source = fs::path(BRELVANK_SOURCE_DIR);
  fs::copy_file(source / "data" / "brelvank.bin", folder_ / "brelvank.bin",
                fs::copy_options::overwrite_existing);
  fs::copy_file(source / "data" / "brelvank.qpl", folder_ / "brelvank.qpl",
                fs::copy_options::overwrite_existing);
  const std::string options = readme_recording_options();
  ASSERT_FALSE(options.empty()) << "README.md gives no brelvank-record command that makes docs/show.gif";
  const Outcome run = record(options);
  ASSERT_EQ(run.status, 0) << options << ": " << run.err;
  const std::string fresh = read_bytes(folder_ / "show.gif");
  const std::string committed = read_bytes(source / "docs" / "show.gif");
  EXPECT_LE(committed.size(), 1u << 20);
  EXPECT_TRUE(fresh == committed) << "docs/show.gif is out of date: in data/, run brelvank-record "
                                  << options;

  // The picture as the show shows it before its first light, at the GIF's size.
  const std::string exporter = BRELVANK_EXPORT;
  ASSERT_EQ(std::system(("cd \"" + folder_.string() + "\" && \"" + exporter +
                         "\" --scale 2 --output picture.png >/dev/null 2>&1")
                            .c_str()),
            0);
  int width = 0, height = 0;
  const auto picture = decode_png(read_bytes(folder_ / "picture.png"), width, height);
  ASSERT_TRUE(picture);

  const PlayedGif gif = testing::play_gif((folder_ / "show.gif").string());
  ASSERT_EQ(gif.width, width);
  ASSERT_EQ(gif.height, height);
  ASSERT_GE(gif.frames.size(), 10u);
  // A viewer that shows the first frame alone shows the picture: every
  // pixel, but for a few of the blended rows, whose rarest colours the GIF's
  // 256 show as the nearest of them.
  const std::vector<std::uint32_t>& first = gif.frames.front().canvas;
  std::size_t near = 0;
  for (std::size_t p = 0; p < first.size(); ++p) {
    if (first[p] == (*picture)[p]) continue;
    ++near;
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>(first[p] >> shift & 0xFF);
      const int b = static_cast<int>((*picture)[p] >> shift & 0xFF);
      EXPECT_LE(std::abs(a - b), 12) << "pixel " << p % 640 << "," << p / 640;
    }
  }
  EXPECT_LE(near, first.size() / 1000) << "the first frame is not the picture, lights dark";
  // The loop ends as it starts, every light dark, for long enough to be a
  // pause: no light is cut off.
  EXPECT_TRUE(gif.frames.back().canvas == first) << "the last frame is not the first";
  EXPECT_GE(gif.frames.back().delay, 50u);
  // Every frame is the picture, with a light or none: most of its pixels.
  std::size_t lit_frames = 0;
  for (std::size_t i = 0; i < gif.frames.size(); ++i) {
    const std::vector<std::uint32_t>& canvas = gif.frames[i].canvas;
    std::size_t same = 0;
    for (std::size_t p = 0; p < canvas.size(); ++p) same += canvas[p] == (*picture)[p] ? 1 : 0;
    EXPECT_GT(same, canvas.size() * 9 / 10) << "frame " << i + 1 << " is not the picture";
    if (same < canvas.size()) ++lit_frames;
  }
  EXPECT_GE(lit_frames, 18u) << "two flashes of the nine lights";
}

}  // namespace
}  // namespace brelvank
