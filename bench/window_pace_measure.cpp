// SPDX-License-Identifier: GPL-2.0-or-later
// The real program in a real window: runs it again and again on its own X
// server (Xvfb, whose screen this tool reads as it is drawn) with a terminal
// of its own, start-up order unchanged, and prints for each run the
// calibration as the program measured it, its speed_factor, when the window
// appeared and when the first entry lit; then the holds and pauses seen on
// the screen against the lengths the formulas give, and every dark frame
// between two lights.
//
//   window_pace_measure [--busy] PROGRAM [runs=10] [seconds per run=12] [data folder=data] [display number]
//
// --busy keeps every core busy with a spinning process of its own while the
// program runs. Without a display number the X server picks a free one.
//
// The clock readings come from window_pace_probe, preloaded into the
// program: the time each reading reports and when it was taken. The lights
// are seen in the X server's framebuffer, sampled every 0.2 ms at pixels of
// each of the nine entries. Build the program for Release: the sanitizers
// refuse a preloaded library.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/x_server_reader.h"
#include "platform/sharp_scaler.h"
#include "services/clock.h"
#include "services/number_model.h"
#include "services/random_generator.h"
#include "show/show_ticks.h"

namespace {

using namespace brelvank;

constexpr double tick = 1e-4;
constexpr std::size_t lights = std::size(show_ticks::flash_order);

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void nap_ns(long ns) {
  const timespec pause{0, ns};
  nanosleep(&pause, nullptr);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "window_pace_measure: %s\n", what.c_str());
  std::exit(1);
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string self_folder() {
  char buffer[4096];
  const ssize_t size = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (size <= 0) fail("cannot find this program");
  buffer[size] = '\0';
  return folder_of(buffer);
}

// The X server's screen, or the end of the tool.
bench::XvfbFramebuffer open_framebuffer(const std::string& path) {
  try {
    return bench::XvfbFramebuffer(path);
  } catch (const std::exception& failure) {
    fail(failure.what());
  }
}

// A few picture pixels of each of the nine entries whose eight neighbours
// hold it too, so that the scaling leaves them their own colour.
using Spots = std::array<std::vector<std::pair<int, int>>, lights>;

Spots picture_spots(const std::string& data) {
  std::ifstream in(data + "/brelvank.bin", std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (file.size() < 7 + 64000) fail("no picture in " + data);
  const auto at = [&](int x, int y) {
    return static_cast<std::uint8_t>(
        file[7 + static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)]);
  };
  Spots spots;
  for (std::size_t light = 0; light < lights; ++light) {
    const std::uint8_t entry = show_ticks::flash_order[light];
    for (int y = 1; y < 199 && spots[light].size() < 4; y += 2) {
      for (int x = 1; x < 319 && spots[light].size() < 4; x += 3) {
        bool inside = true;
        for (int dy = -1; dy <= 1 && inside; ++dy)
          for (int dx = -1; dx <= 1 && inside; ++dx) inside = at(x + dx, y + dy) == entry;
        if (inside) spots[light].push_back({x, y});
      }
    }
    if (spots[light].empty())
      fail("entry " + std::to_string(entry) + " has no pixel of its own in the picture");
  }
  return spots;
}

// The screen positions of the spots in the program's window, once it is mapped.
bool screen_spots(Display* display, const Spots& picture,
                  std::array<std::vector<std::pair<int, int>>, lights>& out) {
  const Window window = bench::find_titled_window(display, "BRELVANK");
  if (window == 0) return false;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
  const platform::ScreenRect box = platform::letterbox(attributes.width, attributes.height);
  for (std::size_t light = 0; light < lights; ++light) {
    out[light].clear();
    for (const auto& [x, y] : picture[light]) {
      out[light].push_back({left + box.x + static_cast<int>((x + 0.5) * box.width / 320),
                            top + box.y + static_cast<int>((y + 0.5) * box.height / 200)});
    }
  }
  return true;
}

struct Reading {
  std::uint32_t hundredths;
  double reported;  // seconds since the epoch, as the reading reports them
  std::int64_t taken_ns;
};

std::vector<Reading> read_probe(const std::string& path) {
  std::vector<Reading> readings;
  std::ifstream in(path);
  std::string word;
  int hour = 0, minute = 0, second = 0;
  long long epoch = 0, taken = 0;
  long nanoseconds = 0;
  while (in >> word >> hour >> minute >> second >> epoch >> nanoseconds >> taken) {
    const auto hundredths =
        static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 100 + nanoseconds / 10'000'000);
    readings.push_back({std::min<std::uint32_t>(hundredths, 8639999),
                        static_cast<double>(epoch) + static_cast<double>(nanoseconds) * 1e-9, taken});
  }
  return readings;
}

struct Run {
  double calibration_measured = 0;  // as the program's clock saw it
  double readings_apart = 0;        // between the times the two readings report
  double taken_apart = 0;           // between the moments they were taken
  Single speed_factor = 0;
  double first_light_after_window = 0;
  std::vector<double> holds, designed_holds, pauses, designed_pauses;
  int light_changes = 0;  // from one light to the next within a cycle
  int dark_frames = 0;    // of them, a black shown between the two
  int status = -1;
};

pid_t start_xvfb(const std::string& fbdir, const char* number, std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) fail("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 3);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const std::string name = number == nullptr ? "" : std::string(":") + number;
    std::vector<const char*> args{"Xvfb"};
    if (number != nullptr) args.push_back(name.c_str());
    for (const char* a : {"-displayfd", "3", "-screen", "0", "1280x1024x24", "-fbdir"}) args.push_back(a);
    args.push_back(fbdir.c_str());
    for (const char* a : {"-wr", "-noreset", "-nolisten", "tcp"}) args.push_back(a);
    args.push_back(nullptr);
    execvp("Xvfb", const_cast<char* const*>(args.data()));
    _exit(127);
  }
  ::close(fds[1]);
  char buffer[32] = {};
  const ssize_t size = read(fds[0], buffer, sizeof buffer - 1);
  ::close(fds[0]);
  if (size <= 0) fail("Xvfb did not start");
  display = ":";
  display += std::to_string(std::atoi(buffer));
  return pid;
}

// Which of the nine lights the screen shows now, a bit each.
unsigned lit_mask(const bench::XvfbFramebuffer& screen,
                  const std::array<std::vector<std::pair<int, int>>, lights>& spots) {
  unsigned mask = 0;
  for (std::size_t light = 0; light < lights; ++light)
    for (const auto& [x, y] : spots[light])
      if (screen.pixel(x, y) != 0) mask |= 1u << light;
  return mask;
}

Run measure_once(const std::string& program, const std::string& data, const std::string& display_name,
                 const std::string& probe, const bench::XvfbFramebuffer& screen, const Spots& picture,
                 double seconds) {
  const std::string probe_file = "/tmp/brelvank-probe-" + std::to_string(getpid());
  ::unlink(probe_file.c_str());
  const std::uint64_t blank = screen.sparse_digest();
  // The X server may still be settling in from the last run.
  Display* display = nullptr;
  for (int tries = 0; tries < 200 && display == nullptr; ++tries) {
    display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) nap_ns(10'000'000);
  }
  if (display == nullptr) fail("cannot reach " + display_name);
  bench::ignore_x_errors();

  int terminal = -1;
  winsize size{30, 100, 0, 0};
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(data.c_str()) != 0) _exit(126);
    setenv("DISPLAY", display_name.c_str(), 1);
    setenv("LD_PRELOAD", probe.c_str(), 1);
    setenv("BRELVANK_PROBE_FILE", probe_file.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);

  char drain[4096];
  const std::int64_t start = monotonic_ns();
  const auto elapsed = [&] { return static_cast<double>(monotonic_ns() - start) * 1e-9; };
  // The window appears: the screen is no longer the bare white root.
  std::int64_t window_shown = 0;
  while (elapsed() < seconds && window_shown == 0) {
    if (screen.sparse_digest() != blank) window_shown = monotonic_ns();
    nap_ns(200'000);
  }
  std::array<std::vector<std::pair<int, int>>, lights> spots;
  while (elapsed() < seconds && !screen_spots(display, picture, spots)) nap_ns(1'000'000);
  // Every change of the lights, with its time.
  struct Change {
    std::int64_t time;
    unsigned mask;
  };
  std::vector<Change> changes{{monotonic_ns(), lit_mask(screen, spots)}};
  while (elapsed() < seconds) {
    const unsigned mask = lit_mask(screen, spots);
    if (mask != changes.back().mask) changes.push_back({monotonic_ns(), mask});
    while (read(terminal, drain, sizeof drain) > 0) {
    }
    nap_ns(200'000);
  }
  XCloseDisplay(display);
  // A key on its terminal ends the show.
  [[maybe_unused]] const ssize_t sent = write(terminal, "a", 1);
  Run run;
  int status = 0;
  for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i) {
    while (read(terminal, drain, sizeof drain) > 0) {
    }
    usleep(10'000);
  }
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ::close(terminal);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  const std::vector<Reading> readings = read_probe(probe_file);
  ::unlink(probe_file.c_str());
  if (readings.size() < 2) fail("the program's clock readings were not seen (a Release build is needed)");
  // The program's own arithmetic on the two readings.
  struct Recorded final : platform::TimeOfDay {
    std::uint32_t value = 0;
    std::uint32_t hundredths_since_midnight() override { return value; }
  } recorded;
  recorded.value = readings[0].hundredths;
  const Single start_time = clock_seconds(recorded);
  recorded.value = readings[1].hundredths;
  const Single elapsed_time = store_single(subtract(clock_seconds(recorded), start_time));
  run.calibration_measured = static_cast<double>(elapsed_time);
  run.readings_apart = readings[1].reported - readings[0].reported;
  run.taken_apart = static_cast<double>(readings[1].taken_ns - readings[0].taken_ns) * 1e-9;
  run.speed_factor = store_single(divide(0.33f, elapsed_time));

  // What the screen showed, state by state; a state shorter than 1 ms is a
  // present caught half sent and belongs to the next.
  struct State {
    std::int64_t from;
    unsigned mask;
  };
  std::vector<State> states;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const bool brief = i + 1 < changes.size() && changes[i + 1].time - changes[i].time < 1'000'000;
    if (brief) continue;
    if (!states.empty() && states.back().mask == changes[i].mask) continue;
    states.push_back({changes[i].time, changes[i].mask});
  }
  if (window_shown == 0 || states.empty()) return run;

  constexpr double per_pass = static_cast<double>(show_ticks::per_wait_pass);
  const double hold_passes =
      std::floor(static_cast<double>(store_single(multiply(100.0f, run.speed_factor)))) + 1;
  // A light is seen from its present to the next one's (its black and the
  // next light are one present), or to its black after the last entry.
  const double designed_hold = (per_pass * hold_passes + static_cast<double>(show_ticks::around_hold)) * tick;
  const double designed_to_next = designed_hold + static_cast<double>(show_ticks::between_entries) * tick;
  RandomGenerator generator;
  std::vector<double> pause_passes;
  for (int cycle = 0; cycle < 1000; ++cycle) {
    const Single length =
        store_single(multiply(multiply(generator.random_unit(), run.speed_factor), 5000.0f));
    generator.random_unit();
    pause_passes.push_back(std::floor(static_cast<double>(length)) + 1);
  }
  const auto single_light = [](unsigned mask) -> int {
    if (mask == 0 || (mask & (mask - 1)) != 0) return -1;
    return __builtin_ctz(mask);
  };
  // Walk the states: a cycle is the nine lights in order, each followed by
  // the next or, after the last, by the dark pause.
  int cycle = -1;
  bool first_light_seen = false;
  for (std::size_t i = 0; i + 1 < states.size(); ++i) {
    const int light = single_light(states[i].mask);
    const double shown = static_cast<double>(states[i + 1].from - states[i].from) * 1e-9;
    if (light == 0) {
      ++cycle;
      if (!first_light_seen) {
        first_light_seen = true;
        run.first_light_after_window = static_cast<double>(states[i].from - window_shown) * 1e-9;
      } else if (i > 0 && states[i - 1].mask == 0 && cycle >= 1) {
        const double pause = static_cast<double>(states[i].from - states[i - 1].from) * 1e-9;
        run.pauses.push_back(pause);
        run.designed_pauses.push_back((per_pass * pause_passes[static_cast<std::size_t>(cycle)] +
                                       static_cast<double>(show_ticks::between_cycles)) *
                                      tick);
      }
    }
    if (light < 0 || !first_light_seen) continue;
    const bool last = light == static_cast<int>(lights) - 1;
    run.holds.push_back(shown);
    run.designed_holds.push_back(last ? designed_hold : designed_to_next);
    if (last) continue;
    // The next light, straight or after a dark frame.
    std::size_t next = i + 1;
    const bool dark = states[next].mask == 0;
    if (dark) ++next;
    if (next < states.size() && single_light(states[next].mask) == light + 1) {
      ++run.light_changes;
      if (dark) ++run.dark_frames;
    }
  }
  return run;
}

struct Stats {
  double min = 0, median = 0, max = 0;
};

Stats stats(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

// The share of measured lengths within the given fraction of their design.
double share_within(const std::vector<double>& measured, const std::vector<double>& designed,
                    double fraction) {
  if (measured.empty()) return 0;
  std::size_t within = 0;
  for (std::size_t i = 0; i < measured.size(); ++i)
    if (std::fabs(measured[i] / designed[i] - 1.0) <= fraction) ++within;
  return static_cast<double>(within) / static_cast<double>(measured.size());
}

std::vector<double> deviations(const std::vector<double>& measured, const std::vector<double>& designed) {
  std::vector<double> out;
  for (std::size_t i = 0; i < measured.size(); ++i) out.push_back(measured[i] / designed[i] - 1.0);
  return out;
}

// Spinning processes on every core, as a busy machine has them.
std::vector<pid_t> start_spinners() {
  std::vector<pid_t> spinners;
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  for (long i = 0; i < cores; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      volatile std::uint64_t n = 0;
      for (;;) n = n + 1;
    }
    spinners.push_back(pid);
  }
  return spinners;
}

}  // namespace

int main(int argc, char** argv) {
  bool busy = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--busy") == 0) {
    busy = true;
    first = 2;
  }
  if (argc <= first) {
    std::fprintf(
        stderr,
        "usage: window_pace_measure [--busy] PROGRAM [runs=10] [seconds per run=12] [data folder=data] "
        "[display number]\n");
    return 2;
  }
  const auto arg = [&](int i) -> const char* { return first + i < argc ? argv[first + i] : nullptr; };
  char resolved[4096];
  if (realpath(arg(0), resolved) == nullptr) fail(std::string("no program at ") + arg(0));
  const std::string program = resolved;
  const int runs = arg(1) != nullptr ? std::atoi(arg(1)) : 10;
  const double seconds = arg(2) != nullptr ? std::atof(arg(2)) : 12.0;
  if (realpath(arg(3) != nullptr ? arg(3) : "data", resolved) == nullptr) fail("no data folder");
  const std::string data = resolved;
  const std::string probe = self_folder() + "/libwindow_pace_probe.so";
  if (access(probe.c_str(), R_OK) != 0) fail("no probe at " + probe);
  const Spots picture = picture_spots(data);

  char fbdir_template[] = "/tmp/brelvank-fb.XXXXXX";
  const std::string fbdir = mkdtemp(fbdir_template);
  std::string display;
  const pid_t xvfb = start_xvfb(fbdir, arg(4), display);
  const bench::XvfbFramebuffer screen = open_framebuffer(fbdir + "/Xvfb_screen0");
  const std::vector<pid_t> spinners = busy ? start_spinners() : std::vector<pid_t>{};
  std::printf("the real program %s in a real window on Xvfb %s, 1280x1024%s\n", program.c_str(),
              display.c_str(), busy ? ", every core kept busy by a spinning process" : "");
  std::printf(
      "run  readings apart (reported / taken)  calibration  speed_factor  first light  lights  dark  "
      "holds within 1%%  status\n");

  std::vector<double> holds, designed_holds, pauses, designed_pauses, first_lights, shares, apart;
  int light_changes = 0, dark_frames = 0;
  for (int i = 1; i <= runs; ++i) {
    const Run run = measure_once(program, data, display, probe, screen, picture, seconds);
    const double share = share_within(run.holds, run.designed_holds, 0.01);
    std::printf(
        "%3d  %.7f s / %.4f s              %.7g    %-12.7g  %.3f s      %4d  %4d  %5.1f%% of %-4zu    %d\n",
        i, run.readings_apart, run.taken_apart, run.calibration_measured,
        static_cast<double>(run.speed_factor), run.first_light_after_window, run.light_changes,
        run.dark_frames, share * 100, run.holds.size(), run.status);
    std::fflush(stdout);
    holds.insert(holds.end(), run.holds.begin(), run.holds.end());
    designed_holds.insert(designed_holds.end(), run.designed_holds.begin(), run.designed_holds.end());
    pauses.insert(pauses.end(), run.pauses.begin(), run.pauses.end());
    designed_pauses.insert(designed_pauses.end(), run.designed_pauses.begin(), run.designed_pauses.end());
    first_lights.push_back(run.first_light_after_window);
    shares.push_back(share * 100);
    apart.push_back(run.readings_apart);
    light_changes += run.light_changes;
    dark_frames += run.dark_frames;
  }
  for (const pid_t pid : spinners) kill(pid, SIGKILL);
  for (const pid_t pid : spinners) waitpid(pid, nullptr, 0);

  const Stats h = stats(deviations(holds, designed_holds));
  const Stats p = stats(deviations(pauses, designed_pauses));
  const Stats s = stats(shares);
  const Stats f = stats(first_lights);
  const Stats a = stats(apart);
  std::printf("readings apart (as reported)  min %.7f s, median %.7f s, max %.7f s\n", a.min, a.median,
              a.max);
  std::printf(
      "holds   %zu seen on the screen; against design min %+.2f%%, median %+.2f%%, max %+.2f%%; "
      "%.1f%% within 1%%, %.1f%% within 2%%; within 1%% per run min %.1f%%, median %.1f%%, max %.1f%%\n",
      holds.size(), h.min * 100, h.median * 100, h.max * 100, share_within(holds, designed_holds, 0.01) * 100,
      share_within(holds, designed_holds, 0.02) * 100, s.min, s.median, s.max);
  std::printf(
      "pauses  %zu seen; against design min %+.2f%%, median %+.2f%%, max %+.2f%%; %.1f%% within 1%%\n",
      pauses.size(), p.min * 100, p.median * 100, p.max * 100,
      share_within(pauses, designed_pauses, 0.01) * 100);
  std::printf("between two lights, a dark frame: %d of %d changes\n", dark_frames, light_changes);
  std::printf("first light after the window appeared: min %.3f s, median %.3f s, max %.3f s\n", f.min,
              f.median, f.max);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  std::remove((fbdir + "/Xvfb_screen0").c_str());
  ::rmdir(fbdir.c_str());
  return 0;
}
