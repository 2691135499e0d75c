// SPDX-License-Identifier: GPL-2.0-or-later
// The real program in a real window: runs it again and again on its own X
// server (Xvfb, whose screen this tool reads as it is drawn) with a terminal
// of its own, start-up order unchanged, and prints for each run the
// calibration as the program measured it, its speed_factor, when the window
// appeared and when the first entry lit; then the holds and pauses seen on
// the screen against the lengths the formulas give.
//
//   window_pace_measure PROGRAM [runs=10] [seconds per run=12] [data folder=data] [display number]
//
// Without a display number the X server picks a free one itself.
//
// The clock readings come from window_pace_probe, preloaded into the program;
// the palette's effect is seen in the X server's framebuffer. Build the
// program for Release: the sanitizers refuse a preloaded library.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/clock.h"
#include "services/number_model.h"
#include "services/random_generator.h"

namespace {

using namespace brelvank;

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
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

std::uint32_t big_endian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The X server's screen, as Xvfb keeps it in a file of window-dump format.
class Framebuffer {
 public:
  explicit Framebuffer(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) fail("no framebuffer at " + path);
    struct stat status {};
    fstat(fd, &status);
    size_ = static_cast<std::size_t>(status.st_size);
    void* map = mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) fail("cannot map the framebuffer");
    base_ = static_cast<const std::uint8_t*>(map);
    const std::uint32_t header_size = big_endian(base_);
    width_ = big_endian(base_ + 4 * 4);
    height_ = big_endian(base_ + 5 * 4);
    bits_per_pixel_ = big_endian(base_ + 11 * 4);
    bytes_per_line_ = big_endian(base_ + 12 * 4);
    const std::uint32_t colours = big_endian(base_ + 19 * 4);
    pixels_ = base_ + header_size + colours * 12;
    if (bits_per_pixel_ != 32) fail("the framebuffer is not 32 bits a pixel");
  }
  // A digest of every other pixel of every other row.
  std::uint64_t digest() const {
    std::uint64_t hash = 1469598103934665603ULL;
    for (std::uint32_t y = 0; y < height_; y += 2) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(pixels_ + y * bytes_per_line_);
      for (std::uint32_t x = 0; x < width_; x += 2) hash = (hash ^ (row[x] & 0xFFFFFF)) * 1099511628211ULL;
    }
    return hash;
  }

 private:
  const std::uint8_t* base_ = nullptr;
  const std::uint8_t* pixels_ = nullptr;
  std::size_t size_ = 0;
  std::uint32_t width_ = 0, height_ = 0, bits_per_pixel_ = 0, bytes_per_line_ = 0;
};

struct Reading {
  std::uint32_t hundredths;
  std::int64_t monotonic_ns;
};

std::vector<Reading> read_probe(const std::string& path) {
  std::vector<Reading> readings;
  std::ifstream in(path);
  std::string word;
  int hour = 0, minute = 0, second = 0;
  long nanoseconds = 0;
  long long monotonic = 0;
  while (in >> word >> hour >> minute >> second >> nanoseconds >> monotonic) {
    const auto hundredths =
        static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 100 + nanoseconds / 10'000'000);
    readings.push_back({std::min<std::uint32_t>(hundredths, 8639999), monotonic});
  }
  return readings;
}

struct Run {
  double calibration_measured = 0;  // as the program's clock saw it
  double calibration_real = 0;      // between the two readings
  Single speed_factor = 0;
  double first_light_after_window = 0;
  double window_after_calibration = 0;
  std::vector<double> holds, designed_holds, pauses, designed_pauses;
  int dark_gaps = 0;  // a black presented a refresh before the next lit
  int status = -1;
};

struct Spread {
  double median = 0, worst = 0;
  double within_2_percent = 0;  // the share of them no more than 2 % off
};

Spread spread(const std::vector<double>& measured, const std::vector<double>& designed) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < measured.size(); ++i) ratios.push_back(measured[i] / designed[i] - 1.0);
  if (ratios.empty()) return {};
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  Spread s{sorted[sorted.size() / 2], 0};
  for (double r : ratios) {
    s.worst = std::max(s.worst, std::fabs(r));
    if (std::fabs(r) <= 0.02) s.within_2_percent += 1.0 / static_cast<double>(ratios.size());
  }
  return s;
}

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
    if (number == nullptr)
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-fbdir", fbdir.c_str(),
             "-wr", "-nolisten", "tcp", static_cast<char*>(nullptr));
    else
      execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", "3", "-screen", "0", "1280x1024x24", "-fbdir",
             fbdir.c_str(), "-wr", "-nolisten", "tcp", static_cast<char*>(nullptr));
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

Run measure_once(const std::string& program, const std::string& data, const std::string& display,
                 const std::string& probe, const Framebuffer& screen, double seconds) {
  const std::string probe_file = "/tmp/brelvank-probe-" + std::to_string(getpid());
  ::unlink(probe_file.c_str());
  const std::uint64_t blank = screen.digest();

  int terminal = -1;
  winsize size{30, 100, 0, 0};
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(data.c_str()) != 0) _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("LD_PRELOAD", probe.c_str(), 1);
    setenv("BRELVANK_PROBE_FILE", probe_file.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);

  // Every change of the screen, with its time.
  struct Change {
    std::int64_t time;
    std::uint64_t digest;
  };
  std::vector<Change> changes;
  const std::int64_t start = monotonic_ns();
  std::uint64_t last = blank;
  char drain[4096];
  while (monotonic_ns() - start < static_cast<std::int64_t>(seconds * 1e9)) {
    const std::uint64_t now_digest = screen.digest();
    const std::int64_t now = monotonic_ns();
    if (now_digest != last) {
      changes.push_back({now, now_digest});
      last = now_digest;
    }
    while (read(terminal, drain, sizeof drain) > 0) {
    }
    const timespec pause{0, 500'000};
    nanosleep(&pause, nullptr);
  }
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
  const Single elapsed = store_single(subtract(clock_seconds(recorded), start_time));
  run.calibration_measured = static_cast<double>(elapsed);
  run.calibration_real = static_cast<double>(readings[1].monotonic_ns - readings[0].monotonic_ns) * 1e-9;
  run.speed_factor = store_single(divide(0.33f, elapsed));
  if (changes.empty()) return run;

  const std::int64_t window_shown = changes.front().time;
  run.window_after_calibration = static_cast<double>(window_shown - readings[1].monotonic_ns) * 1e-9;

  // What the screen showed, state by state; a state shorter than 3 ms is a
  // frame caught half drawn and belongs to the next.
  struct State {
    std::int64_t from, to;
    std::uint64_t digest;
  };
  std::vector<State> states;
  for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
    if (changes[i + 1].time - changes[i].time < 3'000'000) continue;
    if (!states.empty() && states.back().digest == changes[i].digest) {
      states.back().to = changes[i + 1].time;
      continue;
    }
    const std::int64_t from = states.empty() ? changes[i].time : states.back().to;
    states.push_back({from, changes[i + 1].time, changes[i].digest});
  }
  // The picture with every bulb dark is what the screen shows longest (the
  // pauses); every other state after it is one entry lit.
  std::vector<std::pair<std::uint64_t, std::int64_t>> shown;
  for (const State& state : states) {
    auto it =
        std::find_if(shown.begin(), shown.end(), [&](const auto& d) { return d.first == state.digest; });
    if (it == shown.end())
      shown.push_back({state.digest, state.to - state.from});
    else
      it->second += state.to - state.from;
  }
  if (shown.empty()) return run;
  const std::uint64_t dark = std::max_element(shown.begin(), shown.end(), [](const auto& x, const auto& y) {
                               return x.second < y.second;
                             })->first;
  std::size_t first = 0;
  while (first < states.size() && states[first].digest != dark) ++first;
  while (first < states.size() && states[first].digest == dark) ++first;
  if (first >= states.size()) return run;
  run.first_light_after_window = static_cast<double>(states[first].from - window_shown) * 1e-9;

  constexpr double tick = 1e-4;
  const double hold_passes = std::floor(static_cast<double>(store_single(100.0L * run.speed_factor))) + 1;
  const double designed_hold = (3 * hold_passes + 2) * tick;
  RandomGenerator generator;
  std::vector<double> pause_passes;
  for (int cycle = 0; cycle < 1000; ++cycle) {
    const Single length =
        store_single(static_cast<Extended>(generator.random_unit()) * run.speed_factor * 5000.0L);
    generator.random_unit();
    pause_passes.push_back(std::floor(static_cast<double>(length)) + 1);
  }
  // Lit states in order, nine to a cycle; the dark state after the ninth is
  // the next cycle's pause. A dark state after another entry is a black
  // shown a refresh before the next entry's lit.
  int lit = 0;
  for (std::size_t i = first; i + 1 < states.size(); ++i) {
    const double shown_seconds = static_cast<double>(states[i].to - states[i].from) * 1e-9;
    if (states[i].digest != dark) {
      run.holds.push_back(shown_seconds);
      run.designed_holds.push_back(designed_hold);
      ++lit;
    } else if (lit % 9 == 0) {
      run.pauses.push_back(shown_seconds);
      run.designed_pauses.push_back((3 * pause_passes[static_cast<std::size_t>(lit / 9)] + 7) * tick);
    } else {
      ++run.dark_gaps;
    }
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: window_pace_measure PROGRAM [runs=10] [seconds per run=12] [data folder=data] "
                 "[display number]\n");
    return 2;
  }
  char resolved[4096];
  if (realpath(argv[1], resolved) == nullptr) fail(std::string("no program at ") + argv[1]);
  const std::string program = resolved;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 12.0;
  if (realpath(argc > 4 ? argv[4] : "data", resolved) == nullptr) fail("no data folder");
  const std::string data = resolved;
  const std::string probe = self_folder() + "/libwindow_pace_probe.so";
  if (access(probe.c_str(), R_OK) != 0) fail("no probe at " + probe);

  char fbdir_template[] = "/tmp/brelvank-fb.XXXXXX";
  const std::string fbdir = mkdtemp(fbdir_template);
  std::string display;
  const pid_t xvfb = start_xvfb(fbdir, argc > 5 ? argv[5] : nullptr, display);
  const Framebuffer screen(fbdir + "/Xvfb_screen0");
  std::printf("the real program %s in a real window on Xvfb %s, 1280x1024\n", program.c_str(),
              display.c_str());
  std::printf(
      "run  calibration (program / real)  speed_factor  window after calibration  first light after window  "
      "status\n");

  std::vector<double> holds, designed_holds, pauses, designed_pauses, first_lights;
  int dark_gaps = 0;
  for (int i = 1; i <= runs; ++i) {
    const Run run = measure_once(program, data, display, probe, screen, seconds);
    std::printf("%3d  %.7g s / %.4f s        %-12.7g  %.3f s                   %.3f s                   %d\n",
                i, run.calibration_measured, run.calibration_real, static_cast<double>(run.speed_factor),
                run.window_after_calibration, run.first_light_after_window, run.status);
    holds.insert(holds.end(), run.holds.begin(), run.holds.end());
    designed_holds.insert(designed_holds.end(), run.designed_holds.begin(), run.designed_holds.end());
    pauses.insert(pauses.end(), run.pauses.begin(), run.pauses.end());
    designed_pauses.insert(designed_pauses.end(), run.designed_pauses.begin(), run.designed_pauses.end());
    first_lights.push_back(run.first_light_after_window);
    dark_gaps += run.dark_gaps;
  }
  const Spread h = spread(holds, designed_holds);
  const Spread p = spread(pauses, designed_pauses);
  std::sort(holds.begin(), holds.end());
  std::printf(
      "holds   %zu seen on the screen, median %.4f s; against design median %+.2f%%, worst %.2f%%, %.1f%% "
      "within 2%%\n",
      holds.size(), holds.empty() ? 0 : holds[holds.size() / 2], h.median * 100, h.worst * 100,
      h.within_2_percent * 100);
  std::printf("pauses  %zu seen, against design median %+.2f%%, worst %.2f%%, %.1f%% within 2%%\n",
              pauses.size(), p.median * 100, p.worst * 100, p.within_2_percent * 100);
  std::printf("between entries, a black shown apart from the next lit: %d times in %zu\n", dark_gaps,
              holds.size());
  std::sort(first_lights.begin(), first_lights.end());
  std::printf("first light after the window appeared: %.3f .. %.3f s\n", first_lights.front(),
              first_lights.back());
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  std::remove((fbdir + "/Xvfb_screen0").c_str());
  ::rmdir(fbdir.c_str());
  return 0;
}
