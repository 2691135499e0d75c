/*
 * Checks the SDL window from its pure calculations up to its event loop. The first tests need no
 * window: they compare pixel conversion, scaling factors, default sizes and present timing with
 * values worked out by hand. The rest run on the fixture, which selects the video driver through
 * the environment before a window is built and supplies the keyboard that the window feeds. Those
 * tests push synthetic events into SDL's global queue, call pump_events() to have them handled,
 * then look at the window's state, the present count or the codes that reached a hook.
 */
#include "platform/linux/sdl_window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory/memory_time_and_pace.h"
#include "services/program_end.h"
#include "tests/pc_strokes.h"

namespace brelvank::platform {
namespace {

using namespace brelvank::testing;

TEST(SdlWindowColours, ConversionMapsEveryVisibleByteThroughTheTableAndKeepsThePitch) {
  std::array<std::uint8_t, display_memory_size> memory{};
  // The i / 320 term keeps rows apart: i * 7 alone moves on by 2240, which is 192 modulo 256, so
  // row 4 would equal row 0. With it, row 4 starts at 4 and a wrong row shows.
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  PixelTable table{};
  // Distinct channels, so a swapped or skipped pixel shows.
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<std::uint32_t>(0x01000000u * (i ^ 0x5A) + 0x10203u * i);
  constexpr int pitch_pixels = 330;
  // Marks the pixels beyond surface_width. Any that no longer hold this value were overwritten by
  // a conversion that ran into the row padding.
  constexpr std::uint32_t untouched = 0xDEADBEEF;
  std::vector<std::uint32_t> pixels(pitch_pixels * surface_height, untouched);

  // The pitch is passed in bytes, 330 * 4 = 1320, while the check below indexes whole pixels.
  convert_picture(memory, table, pixels.data(), pitch_pixels * 4);

  for (int y = 0; y < surface_height; ++y) {
    for (int x = 0; x < pitch_pixels; ++x) {
      const auto at = [](int row, int column, int width) {
        return static_cast<std::size_t>(row * width + column);
      };
      const std::uint32_t want = x < surface_width ? table[memory[at(y, x, 320)]] : untouched;
      ASSERT_EQ(pixels[at(y, x, pitch_pixels)], want) << "x " << x << " y " << y;
    }
  }
}

TEST(SdlWindowGeometry, SharpUpscaleReachesTheTargetWithWholeFactors) {
  struct Case {
    const char* name;
    int width, height, max_texture;
    UpscaleFactors factors;
  };
  // The factors fit a 320x200 picture: 1280/320 = 4 and 960/200 = 4.8, rounded up to 5. At
  // 4000x3000 the wanted 13 and 15 are cut to 6 and 10, since 7 * 320 = 2240 and 11 * 200 = 2200
  // exceed 2048. A limit of 0 means no limit, and a factor never falls below 1.
  const Case cases[] = {
      {"1.2 not whole: next whole factor above", 1280, 960, 16384, {4, 5}},
      {"1.2 whole: exact, no smoothing needed", 1600, 1200, 16384, {5, 6}},
      {"smaller than the picture", 200, 150, 16384, {1, 1}},
      {"limited by the largest texture", 4000, 3000, 2048, {6, 10}},
      {"no limit known", 640, 480, 0, {2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sharp_upscale(c.width, c.height, c.max_texture), c.factors) << c.name;
  }
}

TEST(SdlWindowGeometry, DefaultSizeIsTheLargestWholeMultipleThatFits) {
  struct Case {
    const char* name;
    int usable_width, usable_height;
    WindowSize size;
  };
  // Whole multiples are of 320x240, so 1050 rows take 4 * 240 = 960 but not 1200. A height of 760
  // admits 960x720 while 740 does not, because some rows are kept back for the title bar; the size
  // then falls to 932x699, still exactly 4:3.
  const Case cases[] = {
      {"1280x1024", 1280, 1024, {1280, 960}},
      {"full HD with a panel", 1920, 1050, {1280, 960}},
      {"1440p", 2560, 1400, {1600, 1200}},
      {"laptop: no whole multiple comes close", 1366, 740, {932, 699}},
      {"the title bar is left room", 960, 760, {960, 720}},
      {"smaller than the picture", 300, 260, {292, 219}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_window_size(c.usable_width, c.usable_height), c.size) << c.name;
  }
}

TEST(SdlWindowSchedule, AtMostOnePresentPerRefreshOnAFixedGrid) {
  constexpr std::int64_t ms = 1'000'000;
  PresentSchedule schedule;
  schedule.set_refresh_ns(16 * ms);
  struct Step {
    std::int64_t at_ms;
    bool presents;
  };
  // The steps share one schedule, and a take() that returns true moves the due time, so their
  // order matters. The present at 133 was due at 132, and the next stays at 148 instead of 149.
  // After the idle gap the old grid would have a slot at 404 and let 412 through; restarting at
  // 400 makes 416 the next.
  const Step steps[] = {
      {100, true},  {104, false}, {112, false}, {116, true},  // due at 116
      {120, false}, {133, true},                              // late slice, next due still 148
      {144, false}, {148, true},  {400, true},                // idle: the grid starts again
      {412, false}, {416, true},
  };
  for (const Step& s : steps) EXPECT_EQ(schedule.take(s.at_ms * ms), s.presents) << "at " << s.at_ms << " ms";
  // The last present was at 416, so without the restart 417 would be refused until 432.
  schedule.restart();
  EXPECT_TRUE(schedule.take(417 * ms)) << "after a restart at once";
}

// A window on SDL's dummy video driver, which needs no display server.
class SdlWindowHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the setenv() below may invalidate the pointer
    // getenv() returned.
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) saved_driver_ = old;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (saved_driver_) {
      setenv("SDL_VIDEODRIVER", saved_driver_->c_str(), 1);
    } else {
      // A variable that was absent is removed again, since an empty one is not the same as none.
      unsetenv("SDL_VIDEODRIVER");
    }
  }

  static void push_key(SDL_Scancode code, bool pressed, bool repeat, Uint16 mod) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = code;
    event.key.keysym.mod = mod;
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  std::optional<std::string> saved_driver_;
  // Declared before keyboard_, whose constructor takes it; members are built in declaration order.
  MemoryPace pace_;
  Keyboard keyboard_{pace_};
};

TEST_F(SdlWindowHeadless, NoReachableDisplayMeansUnavailableAndOpenThrows) {
  // Replaces the fixture's dummy driver before the window is built; TearDown() still restores the
  // saved value.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  SdlWindow window(keyboard_);
  EXPECT_FALSE(window.available());
  EXPECT_THROW(window.open(), SurfaceUnavailable);
  EXPECT_FALSE(window.is_open());
  window.pump_events();
  window.present_if_due();
  EXPECT_EQ(window.presents(), 0u);
}

TEST_F(SdlWindowHeadless, PresentsOnlyWhenSomethingChanged) {
  SdlWindow window(keyboard_);
  ASSERT_TRUE(window.available());
  // Written before open() so that the check after it proves the clearing, not just memory that was
  // zero anyway.
  window.memory()[100] = 9;
  window.open();
  ASSERT_TRUE(window.is_open());
  EXPECT_EQ(window.memory()[100], 0) << "display memory starts cleared";
  EXPECT_EQ(window.presents(), 1u) << "the cleared screen shows at once";

  for (int i = 0; i < 100; ++i) window.present_if_due();
  EXPECT_EQ(window.presents(), 1u) << "nothing changed";

  window.set_palette_register(0, {});
  window.present_if_due();
  EXPECT_EQ(window.presents(), 1u) << "writing the colour an entry already has changes nothing";

  window.set_palette_register(7, {63, 42, 1});
  EXPECT_EQ(window.palette_register(7), (PaletteRegister{63, 42, 1}));
  window.present_if_due();
  EXPECT_EQ(window.presents(), 2u);

  // A write through memory() is a plain store, so the change is announced separately with
  // memory_changed().
  window.memory()[5] = 1;
  window.memory_changed();
  // Gives the refresh interval time to pass, so that the present counted next is not held back by
  // the schedule.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  window.present_if_due();
  EXPECT_EQ(window.presents(), 3u);

  window.close();
  EXPECT_FALSE(window.is_open());
  // Nothing changed since the third present, so the fourth comes from close() itself.
  EXPECT_EQ(window.presents(), 4u) << "the final state is shown before the window goes";
  window.close();
  EXPECT_EQ(window.presents(), 4u) << "closing twice is harmless";
}

TEST_F(SdlWindowHeadless, AltEnterTogglesFullscreenOncePerPress) {
  SdlWindow window(keyboard_);
  ASSERT_TRUE(window.available());
  window.open();
  struct Step {
    const char* name;
    SDL_Scancode code;
    bool pressed, repeat;
    Uint16 mod;
    bool fullscreen_after;
  };
  // Fullscreen carries over from step to step. Only a fresh press of Enter with either Alt toggles
  // it; were repeats counted, holding the keys would flip it back.
  const Step steps[] = {
      {"Enter alone", SDL_SCANCODE_RETURN, true, false, KMOD_NONE, false},
      {"Alt+Enter", SDL_SCANCODE_RETURN, true, false, KMOD_LALT, true},
      {"its key repeat", SDL_SCANCODE_RETURN, true, true, KMOD_LALT, true},
      {"its release", SDL_SCANCODE_RETURN, false, false, KMOD_LALT, true},
      {"Alt+another key", SDL_SCANCODE_A, true, false, KMOD_RALT, true},
      {"Alt+Enter again", SDL_SCANCODE_RETURN, true, false, KMOD_RALT, false},
  };
  for (const Step& s : steps) {
    push_key(s.code, s.pressed, s.repeat, s.mod);
    window.pump_events();
    EXPECT_EQ(window.fullscreen(), s.fullscreen_after) << s.name;
  }
}

// Every code the keyboard sends, as the program's hook sees it.
class RecordingHook final : public ScanCodeHook {
 public:
  void keyboard_hook(std::uint8_t code) override { codes.push_back(code); }
  std::vector<std::uint8_t> codes;
};

TEST_F(SdlWindowHeadless, KeyEventsReachTheKeyboardAndFocusLossOrClosingReleasesHeldKeys) {
  SdlWindow window(keyboard_);
  ASSERT_TRUE(window.available());
  window.open();
  RecordingHook hook;
  keyboard_.install_hook(&hook);
  SDL_Event focus_lost{};
  focus_lost.type = SDL_WINDOWEVENT;
  focus_lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;

  push_key(SDL_SCANCODE_A, true, false, KMOD_NONE);
  push_key(SDL_SCANCODE_A, true, true, KMOD_NONE);
  push_key(SDL_SCANCODE_A, false, false, KMOD_NONE);
  push_key(SDL_SCANCODE_B, true, false, KMOD_NONE);
  ASSERT_EQ(SDL_PushEvent(&focus_lost), 1);
  push_key(SDL_SCANCODE_C, true, false, KMOD_NONE);
  window.pump_events();
  // Closed while the hook is still installed, otherwise the break code for C would go unrecorded.
  window.close();
  // The hook is a local and the keyboard outlives it, so it is taken out before the test returns.
  keyboard_.install_hook(nullptr);

  // A make, its repeat, its break; B held when the focus went is let go, and
  // C held when the window went.
  EXPECT_EQ(hook.codes, (Codes{scan::a, scan::a, scan::break_of(scan::a), scan::b, scan::break_of(scan::b),
                               scan::c, scan::break_of(scan::c)}));
}

// Ends the program as the real end sequence does: the window goes, then the
// exit is thrown.
class ClosingControl final : public ProgramControl {
 public:
  explicit ClosingControl(SdlWindow& window) : window_(window) {}
  void close_requested() override {
    ++close_requests;
    // Read before close(), to capture whether the Alt+Enter queued behind the close request had
    // already taken effect.
    fullscreen_when_closed = window_.fullscreen();
    window_.close();
    // Travels out through pump_events(), which therefore has to leave the window usable when a
    // callback throws.
    throw ProgramExit{0};
  }
  void termination_requested(int) override {}
  int close_requests = 0;
  bool fullscreen_when_closed = false;

 private:
  SdlWindow& window_;
};

TEST_F(SdlWindowHeadless, CloseButtonEndsTheProgramAfterTheOtherEventsAreHandled) {
  struct Case {
    const char* name;
    SDL_Event event;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event close_button{};
  close_button.type = SDL_WINDOWEVENT;
  close_button.window.event = SDL_WINDOWEVENT_CLOSE;
  const Case cases[] = {{"quit", quit}, {"window close", close_button}};
  // Copied per case because SDL_PushEvent() takes a pointer to a non-const event. Each case also
  // gets a new window, so fullscreen starts off again.
  for (Case c : cases) {
    SdlWindow window(keyboard_);
    ClosingControl control(window);
    window.set_program_control(&control);
    ASSERT_TRUE(window.available()) << c.name;
    window.open();
    ASSERT_EQ(SDL_PushEvent(&c.event), 1) << c.name;
    // Alt+Enter queued behind the close is still handled before it.
    push_key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
    EXPECT_THROW(window.pump_events(), ProgramExit) << c.name;
    EXPECT_EQ(control.close_requests, 1) << c.name;
    EXPECT_TRUE(control.fullscreen_when_closed) << c.name;
    EXPECT_FALSE(window.is_open()) << c.name;
    // SDL was left consistent: events and presents go on harmlessly.
    window.pump_events();
    // The window is already closed here, so both calls must cope with having nothing to show.
    window.present_if_due();
  }
}

}  // namespace
}  // namespace brelvank::platform
