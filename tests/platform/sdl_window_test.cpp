// SPDX-License-Identifier: GPL-2.0-or-later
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

// A window on SDL's dummy video driver, which needs no display server.
class SdlWindowHeadless : public ::testing::Test {
 protected:
  // SDL reads the driver name when its video part starts, so it is set before a test body
  // constructs its window. The environment belongs to the whole process, hence the saved value
  // that TearDown() puts back.
  void SetUp() override {
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) saved_driver_ = old;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (saved_driver_) {
      setenv("SDL_VIDEODRIVER", saved_driver_->c_str(), 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
  }

  // Only queues the event; the window sees it at the next pump_events(). A failed assertion here
  // returns from this helper alone, so the calling test runs on, though marked as failed.
  static void push_key(SDL_Scancode code, bool pressed, bool repeat, Uint16 mod) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = code;
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  std::optional<std::string> saved_driver_;
  // Declared before keyboard_, which is constructed from it: members are initialised in
  // declaration order.
  MemoryPace pace_;
  Keyboard keyboard_{pace_};
};

TEST_F(SdlWindowHeadless, NoReachableDisplayMeansUnavailableAndOpenThrows) {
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
  // A mark made before open(), so that the zero read back afterwards proves the clearing.
  window.memory()[100] = 9;
  window.open();
  ASSERT_TRUE(window.is_open());
  EXPECT_EQ(window.memory()[100], 0) << "display memory starts cleared";
  EXPECT_EQ(window.presents(), 1u) << "the cleared screen shows at once";

  for (int i = 0; i < 100; ++i) window.present_if_due();
  EXPECT_EQ(window.presents(), 1u) << "nothing changed";

  // The cleared screen's pixels all hold entry 0, so only the unchanged colour can keep this write
  // from causing a present.
  window.set_palette_register(0, {});
  window.present_if_due();
  EXPECT_EQ(window.presents(), 1u) << "writing the colour an entry already has changes nothing";

  window.set_palette_register(7, {63, 42, 1});
  EXPECT_EQ(window.palette_register(7), (PaletteRegister{63, 42, 1}));
  window.present_if_due();
  EXPECT_EQ(window.presents(), 1u) << "an entry no pixel holds changes nothing on the screen";

  // The pixel is written straight into display memory, so its offset and length are reported
  // separately. It also gives entry 7 its first pixel, which the palette steps below depend on.
  window.memory()[5] = 7;
  window.memory_range_changed(5, 1);
  window.present_if_due();
  EXPECT_EQ(window.presents(), 2u);

  // Faster than the display refreshes: the changes wait for one present.
  window.set_palette_register(7, {1, 2, 3});
  // The last present is too recent for another, so {1, 2, 3} stays pending until {4, 5, 6}
  // replaces it; both writes together raise the count once, from 2 to 3.
  window.present_if_due();
  window.set_palette_register(7, {4, 5, 6});
  window.present_if_due();
  EXPECT_EQ(window.presents(), 2u) << "at most one present per refresh";
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  window.present_if_due();
  EXPECT_EQ(window.presents(), 3u) << "one present carries them";

  // Lit and put out again between two presents: nothing to show.
  window.set_palette_register(7, {63, 63, 63});
  // {4, 5, 6} is the colour of the last present, so a change has to be judged against what was
  // shown, not against the previous write.
  window.set_palette_register(7, {4, 5, 6});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  window.present_if_due();
  EXPECT_EQ(window.presents(), 3u) << "a colour back as it was shown changes nothing";

  // No present_if_due() follows this change: close() itself has to show it, taking the count from
  // 3 to 4.
  window.set_palette_register(7, {9, 9, 9});
  window.close();
  EXPECT_FALSE(window.is_open());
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
  // The steps share one window, so each expected state builds on the one before and their order
  // matters. Only a fresh press of Enter with either Alt held changes the state: on at the second
  // step, kept through the repeat, the release and Alt+A, off at the last.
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
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), s.fullscreen_after ? SDL_DISABLE : SDL_ENABLE)
        << s.name << ": the pointer is hidden over the fullscreen picture only";
  }
  // The last step left fullscreen, so this press enters it again for close() to leave. The
  // pointer's visibility is SDL state that outlives the window, so close() has to restore it.
  push_key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
  window.pump_events();
  ASSERT_TRUE(window.fullscreen());
  window.close();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "closing from fullscreen gives the pointer back";
}

// What the window shows, read back from its framebuffer or its renderer.
std::vector<std::uint32_t> shown_pixels(SdlWindow& window, int& width, int& height) {
  std::vector<std::uint32_t> pixels;
  if (window.uses_renderer()) {
    SDL_Renderer* renderer = SDL_GetRenderer(window.sdl_window());
    SDL_GetRendererOutputSize(renderer, &width, &height);
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4);
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(window.sdl_window());
    width = surface->w;
    height = surface->h;
    for (int y = 0; y < height; ++y) {
      // Rows lie pitch bytes apart, which can be more than width * 4, so the row address is worked
      // out in bytes and any padding is left out of the copy.
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * surface->pitch);
      pixels.insert(pixels.end(), row, row + width);
    }
  }
  // The top byte of an RGB888 pixel carries no colour, so it is forced to FFh; the test compares
  // whole 32-bit values.
  for (std::uint32_t& pixel : pixels) pixel |= 0xFF000000u;
  return pixels;
}

TEST_F(SdlWindowHeadless, APaletteWriteSendsJustTheRowsHoldingItsEntryAndTheWindowShowsTheScaledPicture) {
  struct Case {
    const char* name;
    const char* render_driver;
  };
  const Case cases[] = {{"the window's framebuffer", nullptr}, {"a renderer the user names", "software"}};
  for (const Case& c : cases) {
    // Set or cleared before the window is constructed, so that neither the pass before nor the
    // user's environment decides the way of drawing.
    if (c.render_driver != nullptr) {
      setenv("SDL_RENDER_DRIVER", c.render_driver, 1);
    } else {
      unsetenv("SDL_RENDER_DRIVER");
    }
    SdlWindow window(keyboard_);
    ASSERT_TRUE(window.available()) << c.name;
    window.open();
    EXPECT_EQ(window.uses_renderer(), c.render_driver != nullptr) << c.name;
    // Entry 250 only in picture row 57; every other pixel below 200.
    auto memory = window.memory();
    // The remainder keeps the values within 0 to 199, leaving entry 250 to the single pixel set
    // below. That pixel is at offset 57 * 320 + 13 = 18253, where the formula had put (127771 +
    // 57) % 200 = 28.
    for (std::size_t i = 0; i < visible_bytes; ++i)
      memory[i] = static_cast<std::uint8_t>((i * 7 + i / 320) % 200);
    memory[57 * 320 + 13] = 250;
    window.memory_range_changed(0, visible_bytes);
    // Masking with 63 keeps each part in the range 0 to 63. Entry 250 starts as {58, 62, 34}, so
    // the later {63, 1, 33} is a real change.
    for (int e = 0; e < 256; ++e) {
      window.set_palette_register(static_cast<std::uint8_t>(e),
                                  {static_cast<std::uint8_t>(e & 63), static_cast<std::uint8_t>((e / 4) & 63),
                                   static_cast<std::uint8_t>((e * 5) & 63)});
    }
    // Brings the whole window up to date, so that the next present has only entry 250's change to
    // send; the pause lets that present fall due.
    window.present();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    window.set_palette_register(250, {63, 1, 33});
    window.present_if_due();

    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> shown = shown_pixels(window, width, height);
    std::array<PaletteRegister, palette_entries> palette{};
    for (int e = 0; e < 256; ++e)
      palette[static_cast<std::size_t>(e)] = window.palette_register(static_cast<std::uint8_t>(e));
    std::vector<std::uint32_t> want(shown.size());
    const OutputImage out{want.data(), width, height, width};
    scale_picture(memory, pixel_table(palette), out);
    SharpScaler scaler;
    // A separate scaler tells which bands a redraw of row 57, columns 13 to 13, covers. It draws
    // into want, which already holds the whole picture in the same palette.
    const auto bands = scaler.draw(memory, pixel_table(palette), out, PictureRows{}.set(57), {13, 13});
    EXPECT_TRUE(std::ranges::equal(window.last_sent(), bands))
        << c.name << ": just the pixels of picture row 57, column 13 were sent";
    // Asserted first because front() needs a band. One picture pixel is about 1/200 of the
    // picture's height and 1/320 of its width, so limits of 1/100 leave room for rounding yet rule
    // out sending the whole window.
    ASSERT_EQ(bands.size(), 1u) << c.name;
    EXPECT_LT(bands.front().height, height / 100) << c.name;
    EXPECT_LT(bands.front().width, width / 100) << c.name;
    EXPECT_TRUE(shown == want) << c.name << ": the window shows the scaled picture";
    window.close();
  }
  unsetenv("SDL_RENDER_DRIVER");
}

TEST_F(SdlWindowHeadless, AnExposedOrResizedWindowIsSentWhole) {
  SdlWindow window(keyboard_);
  ASSERT_TRUE(window.available());
  window.open();
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window.sdl_window(), &width, &height);
  const std::vector<OutputBand> whole{{0, 0, width, height}};
  for (const Uint8 kind : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
    // Settles whatever opening the window or the pass before left pending, so that the one further
    // present counted below comes from the pushed event.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    window.pump_events();
    window.present_if_due();
    const std::uint64_t before = window.presents();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.windowID = SDL_GetWindowID(window.sdl_window());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    window.pump_events();
    window.present_if_due();
    EXPECT_EQ(window.presents(), before + 1) << "event " << int{kind};
    EXPECT_TRUE(std::ranges::equal(window.last_sent(), whole)) << "event " << int{kind};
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

  // The six events wait in SDL's queue and one pump_events() handles them in order. The focus loss
  // lies between B and C, so B is let go before C is pressed, and C is still held at close().
  push_key(SDL_SCANCODE_A, true, false, KMOD_NONE);
  push_key(SDL_SCANCODE_A, true, true, KMOD_NONE);
  push_key(SDL_SCANCODE_A, false, false, KMOD_NONE);
  push_key(SDL_SCANCODE_B, true, false, KMOD_NONE);
  ASSERT_EQ(SDL_PushEvent(&focus_lost), 1);
  push_key(SDL_SCANCODE_C, true, false, KMOD_NONE);
  window.pump_events();
  window.close();
  // The hook is a local while keyboard_ belongs to the fixture, so it is taken out before the test
  // ends, but after close(), which sends C's break code.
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
  // Fullscreen is noted before close() can change it. The exception then passes out through the
  // pump_events() that made this call.
  void close_requested() override {
    ++close_requests;
    fullscreen_when_closed = window_.fullscreen();
    window_.close();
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
  for (Case c : cases) {
    SdlWindow window(keyboard_);
    ClosingControl control(window);
    window.set_program_control(&control);
    ASSERT_TRUE(window.available()) << c.name;
    window.open();
    ASSERT_EQ(SDL_PushEvent(&c.event), 1) << c.name;
    // Alt+Enter queued behind the close is still handled before it.
    push_key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
    // The close is first in the queue and Alt+Enter second. The close therefore has to be held
    // back until the queue is empty and then reported once; fullscreen_when_closed shows that the
    // key press came first.
    EXPECT_THROW(window.pump_events(), ProgramExit) << c.name;
    EXPECT_EQ(control.close_requests, 1) << c.name;
    EXPECT_TRUE(control.fullscreen_when_closed) << c.name;
    EXPECT_FALSE(window.is_open()) << c.name;
    // SDL was left consistent: events and presents go on harmlessly.
    window.pump_events();
    window.present_if_due();
  }
}

}  // namespace
}  // namespace brelvank::platform
