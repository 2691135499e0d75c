// SPDX-License-Identifier: GPL-2.0-or-later
// The recorder's pieces on their own: which states become frames and for how
// long, the changed rectangle of a frame, and the GIF's frames and colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "companions/record/frame_renderer.h"
#include "companions/record/gif_encoder.h"
#include "companions/record/key_names.h"
#include "companions/record/screen_timeline.h"
#include "platform/sharp_scaler.h"
#include "tests/gif_frames.h"
#include "tests/pc_strokes.h"

namespace brelvank {
namespace {

using platform::PaletteRegister;
using platform::PictureMemory;
using platform::SurfaceEvent;
using record::ShownFrame;
using testing::grey_stroke;
using testing::stroke;
namespace scan = platform::scan;

// Checks the recorder from surface events to GIF bytes, one stage at a time. Timed events and the
// picture memories they index become a list of frames with delays; a renderer turns such frames
// into images and reports the rectangle that changed; an encoder takes images and rectangles, and
// its output is played back to see what a viewer would. Times go in as ticks and come out as
// hundredths of a second, 100 ticks each. Key names are checked apart from all this.
constexpr PaletteRegister red{63, 0, 0};
constexpr PaletteRegister green{0, 63, 0};
constexpr PaletteRegister blue{0, 0, 63};

// A picture whose pixels hold entry 5 in one block, entry 0 elsewhere.
std::vector<PictureMemory> block_pictures() {
  // Events name a memory by its place here: 0 is blank, 1 holds the block in rows 50 to 59 and
  // columns 100 to 119.
  std::vector<PictureMemory> memories(2);
  memories[0].fill(0);
  memories[1].fill(0);
  for (int y = 50; y < 60; ++y) {
    for (int x = 100; x < 120; ++x) memories[1][static_cast<std::size_t>(y * 320 + x)] = 5;
  }
  return memories;
}

// The last field is the memory index, which only a memory event uses, so it is 0 here.
SurfaceEvent at(std::uint64_t tick, std::uint8_t index, PaletteRegister colour) {
  return {tick, SurfaceEvent::Kind::palette, index, colour, 0};
}

TEST(ShownFrames, NoFrameIsShorterThanTwoHundredthsAndTheTotalFollowsTheTicks) {
  struct Case {
    const char* name;
    std::vector<SurfaceEvent> changes;  // after the picture is up at tick 1000
    // An absolute tick like those of the changes, so 1600 ends a recording of 600 ticks.
    std::uint64_t end;
    std::vector<std::uint32_t> delays;
    std::vector<PaletteRegister> colours;  // of entry 5, frame by frame
  };
  // State edges are rounded to hundredths first, then short states are dropped. In the second case
  // dark starts at 2.48 and green at 2.5, which round to 2 and 3; dark would last one hundredth,
  // so green takes over from 2 and runs to 5. In the case of one hundredth each, red gives way to
  // green for 0 to 2, blue to red from 2, and the last green, with nothing after it, adds its
  // hundredth to red.
  const Case cases[] = {
      {"two hundredths are seen", {at(1200, 5, green), at(1400, 5, red)}, 1600, {2, 2, 2}, {red, green, red}},
      {"a moment of dark between two lights: the next light comes sooner",
       {at(1248, 5, {}), at(1250, 5, green)},
       1500,
       {2, 3},
       {red, green}},
      {"one hundredth goes to the state after it",
       {at(1150, 5, green), at(1300, 5, blue)},
       1450,
       {2, 3},
       {red, blue}},
      {"states of one hundredth each: every other one is seen",
       {at(1100, 5, green), at(1200, 5, blue), at(1300, 5, red), at(1400, 5, green)},
       1500,
       {2, 3},
       {green, red}},
      {"a short last state goes to the frame before", {at(1400, 5, green)}, 1450, {5}, {red}},
      {"a short state between two alike: one frame",
       {at(1200, 5, green), at(1240, 5, red)},
       1500,
       {5},
       {red}},
      {"an entry no pixel holds changes nothing", {at(1200, 9, green)}, 1500, {5}, {red}},
      {"writes within one tick: only the last is seen",
       {at(1200, 5, green), at(1200, 5, blue)},
       1500,
       {2, 3},
       {red, blue}},
      {"a recording shorter than a frame is one frame", {}, 1100, {1}, {red}},
  };
  const std::vector<PictureMemory> memories = block_pictures();
  for (const Case& c : cases) {
    // All three fall on the tick of the opening, so they make one first state: the block in red,
    // with no blank frame before it.
    std::vector<SurfaceEvent> events{
        {1000, SurfaceEvent::Kind::opened, 0, {}, 0},
        {1000, SurfaceEvent::Kind::memory, 0, {}, 1},
        at(1000, 5, red),
    };
    events.insert(events.end(), c.changes.begin(), c.changes.end());
    const std::vector<ShownFrame> frames = record::shown_frames(events, memories, c.end, 0);
    std::vector<std::uint32_t> delays;
    std::vector<PaletteRegister> colours;
    std::uint32_t total = 0;
    for (const ShownFrame& frame : frames) {
      delays.push_back(frame.delay);
      colours.push_back(frame.palette[5]);
      total += frame.delay;
    }
    EXPECT_EQ(delays, c.delays) << c.name;
    EXPECT_EQ(colours, c.colours) << c.name;
    // Half a hundredth rounds up: an end at 1450 gives (450 + 50) / 100 = 5. Rounding each delay
    // by itself could let the sum drift away from this.
    EXPECT_EQ(total, (c.end - 1000 + 50) / 100) << c.name;
  }
}

TEST(ShownFrames, FromTheOpeningToTheClosingAndTheHoldAfter) {
  const std::vector<PictureMemory> memories = block_pictures();
  const std::vector<SurfaceEvent> events{
      at(10, 5, green),  // before the window: not shown
      {500, SurfaceEvent::Kind::opened, 0, {}, 0},
      {500, SurfaceEvent::Kind::memory, 0, {}, 0},
      {800, SurfaceEvent::Kind::memory, 0, {}, 1},
      at(2000, 5, blue),
      {2600, SurfaceEvent::Kind::closed, 0, {}, 0},
      at(2700, 5, red),  // after the window went: not shown
  };
  // The end at 99999 has no effect because the window closes at 2600; the hold of 10000 ticks is
  // counted from there.
  const std::vector<ShownFrame> frames = record::shown_frames(events, memories, 99999, 10000);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].memory_index, 0u);
  EXPECT_EQ(frames[0].delay, 3u);
  // Green was set before the opening. That change makes no frame of its own, but the palette still
  // carries it into the frames that follow.
  EXPECT_EQ(frames[1].palette[5], green);
  EXPECT_EQ(frames[1].delay, 12u);
  EXPECT_EQ(frames[2].palette[5], blue);
  // From 2000 to the closing at 2600 is 6 hundredths, and the hold adds 100 to this last frame
  // instead of making another.
  EXPECT_EQ(frames[2].delay, 6u + 100u);
  EXPECT_TRUE(record::shown_frames({}, memories, 100, 0).empty());
}

TEST(ShownFrames, ALaterStartBeginsWithWhatWasShowingThenAndKeepsTheRestAsItWas) {
  const std::vector<PictureMemory> memories = block_pictures();
  // The window opens black at 1000, the picture is up at 1200, entry 5 goes
  // green at 1500 and red at 1800; the recording stops at 2400.
  const std::vector<SurfaceEvent> events{
      {1000, SurfaceEvent::Kind::opened, 0, {}, 0},
      {1000, SurfaceEvent::Kind::memory, 0, {}, 0},
      {1200, SurfaceEvent::Kind::memory, 0, {}, 1},
      at(1500, 5, green),
      at(1800, 5, red),
  };
  struct Case {
    const char* name;
    // Ticks after the opening, not an absolute tick: 200 means tick 1200, when the picture comes
    // up.
    std::uint64_t from;
    std::vector<std::uint32_t> memory_indices;
    std::vector<PaletteRegister> colours;  // of entry 5, frame by frame
    std::vector<std::uint32_t> delays;
  };
  // Edges are rounded from the later start. From 350, the changes come 150 and 450 ticks later and
  // the end 1050, which round to 2, 5 and 11, so the delays are 2, 3 and 6. From 450, the first
  // state has 50 ticks left, rounded to one hundredth, and green takes it over. In the first case,
  // frames 0 and 1 have the same colour for entry 5 and stay apart by their memory index.
  const Case cases[] = {
      {"from the opening: black first", 0, {0, 1, 1, 1}, {{}, {}, green, red}, {2, 3, 3, 6}},
      {"from the picture", 200, {1, 1, 1}, {{}, green, red}, {3, 3, 6}},
      {"from inside a state: the rest of it", 350, {1, 1, 1}, {{}, green, red}, {2, 3, 6}},
      {"less than a frame of a state left: the next one at once", 450, {1, 1}, {green, red}, {4, 6}},
      {"from the last change", 800, {1}, {red}, {6}},
      {"from the end: nothing", 1400, {}, {}, {}},
      {"from after the end: nothing", 5000, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<ShownFrame> frames = record::shown_frames(events, memories, 2400, 0, c.from);
    std::vector<std::uint32_t> memory_indices;
    std::vector<PaletteRegister> colours;
    std::vector<std::uint32_t> delays;
    for (const ShownFrame& frame : frames) {
      memory_indices.push_back(frame.memory_index);
      colours.push_back(frame.palette[5]);
      delays.push_back(frame.delay);
    }
    EXPECT_EQ(memory_indices, c.memory_indices) << c.name;
    EXPECT_EQ(colours, c.colours) << c.name;
    EXPECT_EQ(delays, c.delays) << c.name;
  }
}

record::Image scaled(const PictureMemory& memory, const std::array<PaletteRegister, 256>& palette) {
  // 640x480 is exactly 4:3, so the picture fills the image and no bar pixels are left unwritten.
  record::Image image(640, 480);
  platform::scale_picture(memory, platform::pixel_table(palette),
                          {image.pixels.data(), image.width, image.height, image.width});
  return image;
}

TEST(FrameRenderer, TheChangedRectangleIsExactlyWhereThePicturesDiffer) {
  const std::vector<PictureMemory> memories = block_pictures();
  record::FrameRenderer renderer(2, memories);
  ShownFrame frame;
  frame.memory_index = 1;
  frame.palette[5] = red;
  // There is no earlier picture to compare with on the first draw, so the whole image counts as
  // changed.
  EXPECT_EQ(renderer.draw(frame), (record::Rect{0, 0, 640, 480}));
  EXPECT_EQ(renderer.image().pixels, scaled(memories[1], frame.palette).pixels);

  // A copy, because the next draw changes the renderer's own image.
  const record::Image before = renderer.image();
  frame.palette[5] = green;
  const record::Rect changed = renderer.draw(frame);
  const record::Image after = scaled(memories[1], frame.palette);
  EXPECT_EQ(renderer.image().pixels, after.pixels);
  // The edges start beyond the opposite sides, so the first differing pixel sets all four.
  int left = 640, top = 480, right = -1, bottom = -1;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (before.at(x, y) == after.at(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // Right and bottom are the last differing pixels themselves, hence the + 1. Across, columns 100
  // to 119 doubled give 200 to 239, a width of 40.
  EXPECT_EQ(changed, (record::Rect{left, top, right - left + 1, bottom - top + 1}));
  EXPECT_EQ(renderer.before().pixels, before.pixels);
  // Rows 50 to 59 of 200 become rows 120 to 143 of 480, with no blend.
  EXPECT_EQ(changed, (record::Rect{200, 120, 40, 24}));

  frame.palette[9] = blue;  // no pixel holds it
  EXPECT_TRUE(renderer.draw(frame).empty());
}

// The squared distance over red, green and blue; the top byte is left out. The channels become
// signed before the subtraction, since an unsigned difference below zero would wrap.
std::uint32_t distance(std::uint32_t a, std::uint32_t b) {
  std::uint32_t sum = 0;
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += static_cast<std::uint32_t>(d * d);
  }
  return sum;
}

TEST(GifEncoder, AFrameOfMoreColoursThanATableHoldsIsStillOneImage) {
  // 40x20 pixels of 800 different colours, then 300 of them changed again.
  record::Image first(40, 20);
  // The multiplier scatters the colours, and the remainder stays below 2^24, so it cannot disturb
  // the top byte.
  for (std::size_t i = 0; i < first.pixels.size(); ++i)
    first.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u % 0xFFFFFFu);
  record::Image second = first;
  // The exclusive or flips bits in all three channels, so each of the 300 pixels really changes.
  // Their colours stay distinct from one another, so this rectangle too has more than 256.
  for (int y = 5; y < 15; ++y) {
    for (int x = 5; x < 35; ++x) second.pixels[static_cast<std::size_t>(y * 40 + x)] ^= 0x00102030u;
  }
  record::GifEncoder encoder(40, 20);
  encoder.add_frame(first, nullptr, {0, 0, 40, 20}, 7);
  encoder.add_frame(second, &first, {5, 5, 30, 10}, 70000);  // beyond one frame's longest delay
  encoder.add_hold(65536);                                   // one hundredth more than one frame holds
  const std::vector<std::uint8_t> bytes = encoder.finish();

  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("brelvank_gif_" + std::to_string(stamp));
  // The stream is a temporary: it is closed at the end of this statement, so the bytes are in the
  // file before it is played.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const testing::PlayedGif gif = testing::play_gif(path.string());
  // Removed before the checks, so that a failed assertion does not leave the file behind.
  std::filesystem::remove(path);

  EXPECT_TRUE(gif.loops);
  // A viewer shows every image as a frame, however short its delay: one
  // image a frame, then holds, none shorter than two hundredths.
  std::vector<std::uint32_t> delays;
  for (const testing::PlayedFrame& frame : gif.frames) delays.push_back(frame.delay);
  // A GIF delay has 16 bits, so 70000 becomes 65535 + 4465. The hold of 65536 is cut as 65534 + 2,
  // because 65535 + 1 would leave a frame of a single hundredth.
  ASSERT_EQ(delays, (std::vector<std::uint32_t>{7, 65535, 4465, 65534, 2}));

  // Each picture with one table: the colours it keeps exact, every other
  // pixel the nearest of them; what did not change stays as shown before.
  const auto check_picture = [](const std::vector<std::uint32_t>& shown, const record::Image& image,
                                const std::vector<std::uint32_t>* before, const char* which) {
    // The table is rebuilt from the colours shown at changed pixels. Unchanged pixels may show
    // colours of an earlier table and are left out.
    std::vector<std::uint32_t> table;
    std::size_t exact = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const bool changed = before == nullptr || (image.pixels[i] & 0xFFFFFFu) != ((*before)[i] & 0xFFFFFFu);
      if (!changed) continue;
      if (std::find(table.begin(), table.end(), shown[i]) == table.end()) table.push_back(shown[i]);
    }
    EXPECT_LE(table.size(), 256u) << which;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const std::uint32_t want = image.pixels[i] & 0xFFFFFFu;
      if (shown[i] == want) ++exact;
      std::uint32_t nearest = ~0u;
      for (std::uint32_t t : table) nearest = std::min(nearest, distance(t, want));
      // Distances are compared, not colours, so either of two equally near table colours passes.
      EXPECT_EQ(distance(shown[i], want), nearest) << which << ", pixel " << i;
    }
    // The source colours are all different, so each exact pixel stands for a table entry of its
    // own; 255 leaves room for one entry that holds no exact colour.
    EXPECT_GE(exact, 255u) << which;
  };
  check_picture(gif.frames[0].canvas, first, nullptr, "the first picture");
  std::vector<std::uint32_t> second_changed;
  std::vector<std::uint32_t> first_shown;
  // The rectangle is cut out in the same row order as the shown pixels, so one index fits both.
  // With nothing unchanged left in it, the check needs no earlier picture.
  record::Image only_changed(30, 10);
  for (int y = 5; y < 15; ++y) {
    for (int x = 5; x < 35; ++x) {
      second_changed.push_back(gif.frames[1].canvas[static_cast<std::size_t>(y * 40 + x)]);
      only_changed.pixels[static_cast<std::size_t>((y - 5) * 30 + x - 5)] =
          second.pixels[static_cast<std::size_t>(y * 40 + x)];
    }
  }
  check_picture(second_changed, only_changed, nullptr, "the changed rectangle");
  for (std::size_t i = 0; i < first.pixels.size(); ++i) {
    const int x = static_cast<int>(i % 40), y = static_cast<int>(i / 40);
    if (x >= 5 && x < 35 && y >= 5 && y < 15) continue;
    // Compared with the first canvas as shown, not with the source image, whose colours may have
    // been replaced by near ones.
    EXPECT_EQ(gif.frames[1].canvas[i], gif.frames[0].canvas[i]) << "pixel " << i;
  }
  for (std::size_t f = 2; f < gif.frames.size(); ++f) EXPECT_EQ(gif.frames[f].canvas, gif.frames[1].canvas);
}

TEST(KeyNames, PressAndReleaseInScanCodesOfSetOne) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> codes;
  };
  // The upper and lower case spellings show that case does not matter. Up and delete are expected
  // as grey strokes, unlike the other keys.
  const Case cases[] = {
      {"F1", stroke(scan::f1)},       {"f2", stroke(scan::f2)},
      {"F3", stroke(scan::f3)},       {"F12", stroke(scan::f12)},
      {"a", stroke(scan::a)},         {"A", stroke(scan::a)},
      {"z", stroke(scan::z)},         {"0", stroke(scan::digit_0)},
      {"Esc", stroke(scan::escape)},  {"Enter", stroke(scan::enter)},
      {"space", stroke(scan::space)}, {"comma", stroke(scan::comma)},
      {"Up", grey_stroke(scan::up)},  {"delete", grey_stroke(scan::del)},
  };
  for (const Case& c : cases) EXPECT_EQ(record::key_press_codes(c.name), c.codes) << c.name;
  // An unknown name gives no codes at all: "aa" is not typed as two keys, and the comma goes by
  // its name, not its character.
  for (const char* unknown : {"", "F13", "ctrl", "aa", ","})
    EXPECT_FALSE(record::key_press_codes(unknown)) << unknown;
}

}  // namespace
}  // namespace brelvank
