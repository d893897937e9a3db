// The frame budget of the sample game, row by row, each figure beside a memcpy of the same bytes
// measured in the same run (of one 640 x 480 x 4 frame unless a row says otherwise):
//   - a field frame, a dialogue frame (the elder's menu), every frame of battle 9 as the
//     screenshot of its win plays it (the 90th percentile and the worst), headless and decoding
//     ahead on one and on two cores, the same over all eighteen battles as the tests' battle policy
//     wins them (the worst), the first battle frame right after start-up, start-up to the first
//     frame, each on a fresh game and driven by the README's screenshot scripts;
//   - the peak memory of a journey (the elder's talk, then battle 9) in a process of its own,
//     headless and, with a display, in a window;
//   - with a display: PresentFrame in a window, the kit's wait for 60 Hz left out; the
//     present and frame times of a journey in a window with the process on two cores, with and
//     without both cores kept busy by other threads; and the process's CPU share and the lateness
//     of each frame's start against the 60 Hz schedule while the field idles in a window.
// Counters: us (the median, or the row's own statistic), share_% of a 60 Hz frame of 16.7 ms, and
// x_memcpy, that figure as a multiple of memcpy_us. Pin it to one core (taskset -c N) but for the
// rows of one or two cores, which pin themselves to the first cores they are allowed (give them
// two: taskset -c N,M) and skip when they may not.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_loop.h"
#include "common/event_queue.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "records/game.h"
#include "run/battle_policy.h"
#include "run/input_script.h"

namespace tsumiki {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameMicroseconds = 1000000.0 / 60.0;
constexpr std::size_t kFrameBytes = std::size_t{kScreenWidth} * kScreenHeight * 4;

double MicrosecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// The median of copying `bytes` between two buffers that do not fit the first-level cache.
double MemcpyMicroseconds(std::size_t bytes) {
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  std::vector<double> times;
  for (int i = 0; i < 101; ++i) {
    Clock::time_point before = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    times.push_back(MicrosecondsBetween(before, Clock::now()));
  }
  return Percentile(times, 0.5);
}

void Report(benchmark::State& state, double microseconds, double memcpyMicroseconds) {
  state.counters["us"] = microseconds;
  state.counters["share_%"] = 100.0 * microseconds / kFrameMicroseconds;
  state.counters["memcpy_us"] = memcpyMicroseconds;
  state.counters["x_memcpy"] = memcpyMicroseconds > 0 ? microseconds / memcpyMicroseconds : 0;
}

// The game folder the build assembled, beside the bench folder of the build.
fs::path BuiltGame() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "game";
}

// A copy of the built game with no battle won, removed at exit: the runs write nothing of the
// build's own.
const fs::path& GameCopy() {
  static const struct Copy {
    fs::path folder = fs::temp_directory_path() / ("tsumiki-bench-budget-" + std::to_string(::getpid()));
    Copy() {
      std::error_code ec;
      fs::remove_all(folder, ec);
      fs::copy(BuiltGame(), folder, fs::copy_options::recursive, ec);
      if (ec) std::abort();
      std::ofstream(folder / "data" / "clearstage.txt", std::ios::binary) << "0\n";
    }
    ~Copy() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } copy;
  return copy.folder;
}

// An input script of tools/screenshots: the keys of every frame, and its battle if it names one.
struct Script {
  std::vector<std::vector<int>> keys;  // keys[f - 1]: held in frame f
  int battle = 0;
};

Script ReadScript(const std::string& name) {
  Script script;
  std::ifstream in(fs::path(TSUMIKI_SOURCE_DIR) / "tools" / "screenshots" / (name + ".txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("# battle:", 0) == 0) script.battle = std::atoi(line.c_str() + 9);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    int count = 0;
    std::string names;
    if (!(words >> count >> names)) continue;
    std::vector<int> held;
    std::stringstream each(names);
    for (std::string key; std::getline(each, key, '+');) {
      static const std::pair<const char*, int> kNames[] = {
          {"Escape", kKeyEscape}, {"1", kKeyDigit1},    {"2", kKeyDigit2},
          {"Enter", kKeyEnter},   {"Space", kKeySpace}, {"Up", kKeyUp},
          {"Down", kKeyDown},     {"Left", kKeyLeft},   {"Right", kKeyRight}};
      for (const auto& [keyName, code] : kNames)
        if (key == keyName) held.push_back(code);
    }
    for (int i = 0; i < count; ++i)
      script.keys.push_back(held);
  }
  return script;
}

// The sample game on a fresh headless kit; keys come from `script` until it is used up, then none,
// or from `policy` when given (the battle policy of the tests). `decodeAhead`: pictures decoded on
// the kit's workers from when they are loaded, as in a window (a headless kit decodes each at its
// first draw unless told).
struct SampleGame {
  explicit SampleGame(const Script* keys = nullptr, bool window = false, bool decodeAhead = false,
                      BattlePolicy* keysOfPolicy = nullptr)
      : script(keys), policy(keysOfPolicy) {
    KitOptions options;
    options.backend = window ? KitBackend::Window : KitBackend::Headless;
    if (decodeAhead) options.decodeAhead = true;
    options.gameFolder = GameCopy();
    options.input = [this](int frame) {
      FrameInput input;
      if (policy && game && frame > 1) {
        policyKeys = policy->Keys(*game, policyKeys);
        for (std::size_t k = 0; k < std::size(kScriptKeys); ++k)
          if (policyKeys & (1u << k)) input.heldKeys.push_back(kScriptKeys[k].code);
      } else if (script && frame >= 1 && frame <= static_cast<int>(script->keys.size())) {
        input.heldKeys = script->keys[static_cast<std::size_t>(frame - 1)];
      }
      return input;
    };
    kit = std::make_unique<Kit>(std::move(options));
    game = std::make_unique<Game>(*kit);
    game->warnings.quiet = true;
  }
  ~SampleGame() {
    if (kit) kit->PlatformEnd();
  }
  bool Start() {
    if (StartUp(*game) != StartUpResult::Ok) return false;
    if (script && script->battle) PushEvent(*game, kStartBattle, script->battle);
    return true;
  }
  // Runs the script's frames; the time of each in `times` when given.
  bool RunScript(std::vector<double>* times = nullptr) { return RunFrames(script->keys.size(), times); }
  bool RunFrames(std::size_t count, std::vector<double>* times = nullptr) {
    for (std::size_t f = 0; f < count; ++f) {
      Clock::time_point before = Clock::now();
      FrameResult result = RunFrame(*game);
      if (times) times->push_back(MicrosecondsBetween(before, Clock::now()));
      if (result.Quits()) return false;
    }
    return true;
  }
  const Script* script;
  BattlePolicy* policy;
  std::uint32_t policyKeys = 0;  // the policy's keys of the last frame
  std::unique_ptr<Kit> kit;
  std::unique_ptr<Game> game;
};

// The first `count` cores this process may run on, or fewer when it may not run on that many.
std::vector<int> FirstAllowedCores(std::size_t count) {
  std::vector<int> cores;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return cores;
  for (int core = 0; core < CPU_SETSIZE && cores.size() < count; ++core)
    if (CPU_ISSET(core, &allowed)) cores.push_back(core);
  return cores;
}

bool PinTo(const std::vector<int>& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int core : cores)
    CPU_SET(core, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;
}

// This thread on the first `count` cores it may run on, until the end of the scope (count 0:
// left as it is); the threads it starts meanwhile keep that pinning, and a kit counts its
// decoding workers from it.
class PinnedCores {
 public:
  explicit PinnedCores(int count) {
    if (count <= 0) return;
    std::vector<int> cores = FirstAllowedCores(static_cast<std::size_t>(count));
    CPU_ZERO(&before_);
    failed_ = static_cast<int>(cores.size()) < count || sched_getaffinity(0, sizeof before_, &before_) != 0 ||
              !PinTo(cores);
    pinned_ = !failed_;
  }
  ~PinnedCores() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
  }
  PinnedCores(const PinnedCores&) = delete;
  PinnedCores& operator=(const PinnedCores&) = delete;
  bool Failed() const { return failed_; }

 private:
  cpu_set_t before_{};
  bool pinned_ = false;
  bool failed_ = false;
};

void Memcpy_Frame(benchmark::State& state) {
  std::vector<std::uint8_t> from(kFrameBytes, 1), to(kFrameBytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  double memcpy = MemcpyMicroseconds(kFrameBytes);
  Report(state, memcpy, memcpy);
}
BENCHMARK(Memcpy_Frame)->Unit(benchmark::kMicrosecond);

// Idle frames after a script: the people walk, the hero stands (in the dialogue, the menu waits).
void IdleFrames(benchmark::State& state, const char* scriptName, GameState expectedState) {
  Script script = ReadScript(scriptName);
  SampleGame sample(&script);
  if (!sample.Start() || !sample.RunScript() || sample.game->gameState != expectedState) {
    state.SkipWithError("the script did not reach its screen");
    return;
  }
  double memcpy = MemcpyMicroseconds(kFrameBytes);
  std::vector<double> times;
  for (auto _ : state) {
    Clock::time_point before = Clock::now();
    FrameResult result = RunFrame(*sample.game);
    times.push_back(MicrosecondsBetween(before, Clock::now()));
    benchmark::DoNotOptimize(result);
  }
  if (sample.game->gameState != expectedState) state.SkipWithError("the screen changed");
  Report(state, Percentile(times, 0.5), memcpy);
}

void FieldFrame(benchmark::State& state) {
  IdleFrames(state, "field", GameState::Field);
}
BENCHMARK(FieldFrame)->Unit(benchmark::kMicrosecond);

void DialogueFrame(benchmark::State& state) {
  IdleFrames(state, "dialogue", GameState::Dialogue);
}
BENCHMARK(DialogueFrame)->Unit(benchmark::kMicrosecond);

// The three ways the battle rows run: headless as it is, and decoding ahead on one and on two cores.
void HeadlessAndDecodingAhead(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"decodeAhead", "cores"})->Args({0, 0})->Args({1, 1})->Args({1, 2});
}

// Every frame of battle 9 as the screenshot of its win plays it, on a fresh game each time, its
// frames run one after the other (no wait for 60 Hz: decoding workers get no idle time of the game
// thread). With decodeAhead 1 the kit decodes ahead as the game's window does; cores 1 or 2: the
// game and its workers on the first one or two cores the process may run on (0: as it is).
void BattleFrames(benchmark::State& state) {
  PinnedCores pinned(static_cast<int>(state.range(1)));
  if (pinned.Failed()) {
    state.SkipWithError("the process may not run on that many cores of its choosing");
    return;
  }
  Script script = ReadScript("victory");
  std::vector<double> times;
  double memcpy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sample = std::make_unique<SampleGame>(&script, false, state.range(0) != 0);
    if (!sample->Start()) {
      state.SkipWithError("the sample game did not start");
      return;
    }
    // The versus sheet is decoded before the first frame here; that frame has a row of its own.
    RunFrame(*sample->game);
    memcpy = MemcpyMicroseconds(kFrameBytes);
    state.ResumeTiming();
    std::vector<double> battle;
    if (!sample->RunScript(&battle)) state.SkipWithError("the battle script ended the game");
    times.insert(times.end(), battle.begin(), battle.end());
    state.PauseTiming();
    sample.reset();
    state.ResumeTiming();
  }
  Report(state, Percentile(times, 0.9), memcpy);
  state.counters["median_us"] = Percentile(times, 0.5);
  state.counters["worst_us"] = Percentile(times, 1.0);
  state.counters["worst_%"] = 100.0 * Percentile(times, 1.0) / kFrameMicroseconds;
}
BENCHMARK(BattleFrames)->Apply(HeadlessAndDecodingAhead)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every frame of each of the eighteen battles as the tests' battle policy wins it at its fastest,
// each from start-up on a fresh game (as tsumiki-run --battle plays it), but the battle's first
// frame (the first battle frame after start-up has a row of its own), one after the other as in
// BattleFrames; decodeAhead and cores as there. Counters: us, the worst frame; median_us, p99_us,
// and over_budget, the frames over 16.7 ms.
void AllBattlesFrames(benchmark::State& state) {
  PinnedCores pinned(static_cast<int>(state.range(1)));
  if (pinned.Failed()) {
    state.SkipWithError("the process may not run on that many cores of its choosing");
    return;
  }
  constexpr int kBattles = 18;
  constexpr int kFrameLimit = 20000;
  std::vector<double> times;
  double memcpy = 0;
  for (auto _ : state) {
    for (int number = 1; number <= kBattles; ++number) {
      state.PauseTiming();
      BattlePolicy policy;
      auto sample = std::make_unique<SampleGame>(nullptr, false, state.range(0) != 0, &policy);
      if (!sample->Start()) {
        state.SkipWithError("the sample game did not start");
        return;
      }
      // A win is not written to the copy of the game: every battle begins from no progress.
      sample->game->progress.saveOnChange = false;
      PushEvent(*sample->game, kStartBattle, number);
      RunFrame(*sample->game);
      memcpy = MemcpyMicroseconds(kFrameBytes);
      state.ResumeTiming();
      bool ended = false;
      for (int f = 0; f < kFrameLimit && !ended; ++f) {
        Clock::time_point before = Clock::now();
        FrameResult result = RunFrame(*sample->game);
        times.push_back(MicrosecondsBetween(before, Clock::now()));
        ended = result.Quits() || sample->game->gameState != GameState::Battle;
      }
      state.PauseTiming();
      if (!ended) state.SkipWithError("a battle did not end");
      sample.reset();
      state.ResumeTiming();
    }
  }
  Report(state, Percentile(times, 1.0), memcpy);
  state.counters["median_us"] = Percentile(times, 0.5);
  state.counters["p99_us"] = Percentile(times, 0.99);
  state.counters["over_budget"] = static_cast<double>(
      std::count_if(times.begin(), times.end(), [](double t) { return t > kFrameMicroseconds; }));
}
BENCHMARK(AllBattlesFrames)->Apply(HeadlessAndDecodingAhead)->Unit(benchmark::kMillisecond)->Iterations(1);

// Start-up, then battle 1's first frame (the versus screen) at once. With the argument 1 the
// kit decodes ahead as the game's window does; with 0, as a headless run does.
void FirstBattleFrameAfterStartUp(benchmark::State& state) {
  Script script;
  script.battle = 1;
  script.keys.resize(1);
  std::vector<double> times;
  double memcpy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    memcpy = MemcpyMicroseconds(kFrameBytes);
    auto sample = std::make_unique<SampleGame>(&script, false, state.range(0) != 0);
    if (!sample->Start()) {
      state.SkipWithError("the sample game did not start");
      return;
    }
    state.ResumeTiming();
    Clock::time_point before = Clock::now();
    RunFrame(*sample->game);
    times.push_back(MicrosecondsBetween(before, Clock::now()));
    state.PauseTiming();
    if (sample->game->gameState != GameState::Battle) state.SkipWithError("no battle began");
    sample.reset();
    state.ResumeTiming();
  }
  Report(state, Percentile(times, 0.5), memcpy);
  state.counters["worst_us"] = Percentile(times, 1.0);
}
BENCHMARK(FirstBattleFrameAfterStartUp)
    ->ArgName("decodeAhead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

void StartUpToFirstFrame(benchmark::State& state) {
  std::vector<double> times;
  double memcpy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    memcpy = MemcpyMicroseconds(kFrameBytes);
    state.ResumeTiming();
    Clock::time_point before = Clock::now();
    auto sample = std::make_unique<SampleGame>();
    if (!sample->Start()) {
      state.SkipWithError("the sample game did not start");
      return;
    }
    RunFrame(*sample->game);
    times.push_back(MicrosecondsBetween(before, Clock::now()));
    state.PauseTiming();
    sample.reset();
    state.ResumeTiming();
  }
  Report(state, Percentile(times, 0.5), memcpy);
  state.counters["worst_us"] = Percentile(times, 1.0);
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(15);

// The walk to the elder and his menu, then battle 9 as the screenshot of its win plays it, on
// one game; in a window too when `window`.
bool Journey(bool window) {
  Script journey = ReadScript("dialogue");
  std::size_t talk = journey.keys.size();
  Script battle = ReadScript("victory");
  journey.keys.insert(journey.keys.end(), battle.keys.begin(), battle.keys.end());
  SampleGame sample(&journey, window);
  if (!sample.Start() || !sample.RunFrames(talk) || sample.game->gameState != GameState::Dialogue)
    return false;
  PushEvent(*sample.game, kStartBattle, battle.battle);
  // A window shows the first 600 frames of the battle; the whole of it would take a minute.
  std::size_t frames = window ? std::min<std::size_t>(600, battle.keys.size()) : battle.keys.size();
  // The battle is won before the script's last frames, which then walk the field again.
  bool battled = false;
  for (std::size_t f = 0; f < frames; ++f) {
    if (!sample.RunFrames(1)) return false;
    battled = battled || sample.game->gameState == GameState::Battle;
  }
  return battled;
}

constexpr const char* kJourneyChild = "--journey-child";
constexpr int kJourneyReportFd = 3;  // where the child writes its peak

// The peak resident memory of a journey in a fresh process of this program, in megabytes; -1 on
// failure. The child reports its own high-water mark (VmHWM), which counts only the program it
// became: its rusage would count too the pages it shared with this process between fork and exec.
double ChildPeakMegabytes(bool window) {
  int report[2];
  if (::pipe(report) != 0) return -1;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (child == 0) {
    ::dup2(report[1], kJourneyReportFd);
    ::execl("/proc/self/exe", "bench_frame_budget", kJourneyChild, window ? "window" : "headless", nullptr);
    _exit(127);
  }
  ::close(report[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  ::close(report[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  char* end = nullptr;
  double kilobytes = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || kilobytes <= 0) return -1;
  return kilobytes / 1024.0;
}

// The journey's child: its high-water mark in kilobytes, from /proc/self/status, to the report.
int JourneyChild(bool window) {
  if (!Journey(window)) return 1;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) != 0) continue;
    std::string kilobytes = std::to_string(std::strtoll(line.c_str() + 6, nullptr, 10));
    return ::write(kJourneyReportFd, kilobytes.data(), kilobytes.size()) ==
                   static_cast<ssize_t>(kilobytes.size())
               ? 0
               : 1;
  }
  return 1;
}

void PeakMemoryHeadlessJourney(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    peak = ChildPeakMegabytes(false);
    if (peak < 0) state.SkipWithError("the journey did not run to its end");
  }
  state.counters["peak_MB"] = peak;
}
BENCHMARK(PeakMemoryHeadlessJourney)->Unit(benchmark::kMillisecond)->Iterations(1);

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// PresentFrame in a window: the frame's copy or exchange, the upload and the hand-over, without
// the kit's wait for 60 Hz. The game is not run; the back buffer holds the start-up frame.
void WindowPresent(benchmark::State& state) {
  if (!HasDisplay()) {
    state.SkipWithError("no display (run it under xvfb-run)");
    return;
  }
  Script none;
  SampleGame sample(&none, true);
  if (!sample.Start()) {
    state.SkipWithError("the window did not open");
    return;
  }
  RunFrame(*sample.game);
  double memcpy = MemcpyMicroseconds(kFrameBytes);
  std::vector<double> times;
  for (auto _ : state) {
    Clock::time_point before = Clock::now();
    sample.kit->PresentFrame();
    double took = MicrosecondsBetween(before, Clock::now());
    times.push_back(std::max(0.0, took - static_cast<double>(sample.kit->LastPresentWaitMicroseconds())));
  }
  Report(state, Percentile(times, 0.5), memcpy);
  state.counters["p99_us"] = Percentile(times, 0.99);
  state.counters["over_budget"] = static_cast<double>(
      std::count_if(times.begin(), times.end(), [](double t) { return t > kFrameMicroseconds; }));
}
BENCHMARK(WindowPresent)->Unit(benchmark::kMillisecond)->Iterations(600);

// Threads that keep cores busy, one a core, at the game's own priority: other programs on a
// loaded machine.
class BusyCores {
 public:
  explicit BusyCores(const std::vector<int>& cores) {
    for (int core : cores)
      threads_.emplace_back([this, core] {
        PinTo({core});
        while (!stop_.load(std::memory_order_relaxed))
          benchmark::DoNotOptimize(core);
      });
  }
  ~BusyCores() {
    stop_ = true;
    for (std::thread& thread : threads_)
      thread.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The game in a window as `tsumiki --timings` measures it, the whole process on two cores (a
// small machine, or taskset -c 0,1): the walk to the elder and his menu, then the first 600
// frames of battle 9, on one game, the kit's own 60 Hz pacing included. Counters: the median,
// 99th percentile and worst of the frames' present (the copy and hand-over) and of the whole
// frame (its message pump included, the pacing left out), and the frames over 16.7 ms. With the
// argument 2, two more threads keep both cores busy throughout.
void WindowFramesOnTwoCores(benchmark::State& state) {
  if (!HasDisplay()) {
    state.SkipWithError("no display (run it under xvfb-run)");
    return;
  }
  std::vector<int> cores = FirstAllowedCores(2);
  cpu_set_t before;
  CPU_ZERO(&before);
  if (cores.size() < 2 || sched_getaffinity(0, sizeof before, &before) != 0 || !PinTo(cores)) {
    state.SkipWithError("the process may not run on two cores of its choosing");
    return;
  }
  Script journey = ReadScript("dialogue");
  std::size_t talk = journey.keys.size();
  Script battle = ReadScript("victory");
  journey.keys.insert(journey.keys.end(), battle.keys.begin(), battle.keys.begin() + 600);
  std::vector<double> present, whole;
  bool ran = false;
  for (auto _ : state) {
    // The window thread and the decoders are started here, and keep the pinning they start with.
    SampleGame sample(&journey, true);
    std::unique_ptr<BusyCores> busy;
    if (state.range(0) > 0) busy = std::make_unique<BusyCores>(cores);
    if (!sample.Start()) break;
    for (std::size_t f = 0; f < journey.keys.size(); ++f) {
      if (f == talk) PushEvent(*sample.game, kStartBattle, battle.battle);
      FrameResult result = RunFrame(*sample.game);
      if (result.Quits()) break;
      if (result.end != FrameEnd::Presented) continue;
      present.push_back(static_cast<double>(result.times.present));
      whole.push_back(static_cast<double>(result.times.whole));
      ran = ran || sample.game->gameState == GameState::Battle;
    }
  }
  sched_setaffinity(0, sizeof before, &before);
  if (!ran) {
    state.SkipWithError("the journey did not reach its battle");
    return;
  }
  state.counters["present_us"] = Percentile(present, 0.5);
  state.counters["present_p99_us"] = Percentile(present, 0.99);
  state.counters["present_max_us"] = Percentile(present, 1.0);
  state.counters["frame_us"] = Percentile(whole, 0.5);
  state.counters["frame_p99_us"] = Percentile(whole, 0.99);
  state.counters["frame_max_us"] = Percentile(whole, 1.0);
  state.counters["over_budget"] = static_cast<double>(
      std::count_if(whole.begin(), whole.end(), [](double t) { return t > kFrameMicroseconds; }));
}
BENCHMARK(WindowFramesOnTwoCores)
    ->ArgName("busyCores")
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Processes that keep cores busy, one a core, at the game's own priority: other programs on a
// loaded machine, whose time the game's own CPU figures leave out.
class BusyProcesses {
 public:
  explicit BusyProcesses(const std::vector<int>& cores) {
    for (int core : cores) {
      pid_t child = ::fork();
      if (child == 0) {
        PinTo({core});
        for (;;)
          benchmark::DoNotOptimize(core);
      }
      if (child > 0) children_.push_back(child);
    }
  }
  ~BusyProcesses() {
    for (pid_t child : children_) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }
  BusyProcesses(const BusyProcesses&) = delete;
  BusyProcesses& operator=(const BusyProcesses&) = delete;

 private:
  std::vector<pid_t> children_;
};

// The clock the kit's frame schedule counts on: SDL's performance counter, CLOCK_MONOTONIC_RAW on
// Linux. The steady clock may run faster or slower than it by NTP's adjustment, which over 600
// frames would pass for drift.
double ScheduleClockMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double ProcessCpuMicroseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto micro = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
  };
  return micro(usage.ru_utime) + micro(usage.ru_stime);
}

// 600 frames of the field in a window, nobody at the keys, the kit's 60 Hz pacing included, after
// a second for the start-up pictures' decoding to end. Counters: cpu_%, the process's CPU time (every
// thread of it) as a share of one core over those frames; late_us, late_p99_us and late_max_us,
// how late each frame started against a fixed schedule of 1000/60 ms steps laid through the
// earliest of them (a frame never starts early, a drift grows, a schedule begun anew after a stall
// shows as a step); wall_ms, the 600 frames' time. With the argument 0 the process runs on the
// cores it was given (taskset -c N for one); with 2 it pins itself to the first two it may use and
// two other processes keep both busy.
void WindowIdleField(benchmark::State& state) {
  if (!HasDisplay()) {
    state.SkipWithError("no display (run it under xvfb-run)");
    return;
  }
  std::vector<int> cores = FirstAllowedCores(2);
  cpu_set_t before;
  CPU_ZERO(&before);
  bool busy = state.range(0) > 0;
  if (busy && (cores.size() < 2 || sched_getaffinity(0, sizeof before, &before) != 0 || !PinTo(cores))) {
    state.SkipWithError("the process may not run on two cores of its choosing");
    return;
  }
  constexpr std::size_t kSettle = 60, kFrames = 600;
  std::vector<double> starts;
  double cpu = 0, wall = 0;
  bool ran = false;
  for (auto _ : state) {
    Script none;
    SampleGame sample(&none, true);
    if (!sample.Start() || !sample.RunFrames(kSettle)) break;
    std::unique_ptr<BusyProcesses> others;
    if (busy) others = std::make_unique<BusyProcesses>(cores);
    double cpuBefore = ProcessCpuMicroseconds();
    double wallBefore = ScheduleClockMicroseconds();
    for (std::size_t f = 0; f < kFrames; ++f) {
      starts.push_back(ScheduleClockMicroseconds());
      if (RunFrame(*sample.game).Quits()) break;
    }
    cpu = ProcessCpuMicroseconds() - cpuBefore;
    wall = ScheduleClockMicroseconds() - wallBefore;
    ran = starts.size() == kFrames && sample.game->gameState == GameState::Field;
  }
  if (busy) sched_setaffinity(0, sizeof before, &before);
  if (!ran) {
    state.SkipWithError("the field did not run its frames");
    return;
  }
  std::vector<double> late(starts.size());
  double origin = starts[0];
  for (std::size_t f = 0; f < starts.size(); ++f)
    origin = std::min(origin, starts[f] - static_cast<double>(f) * kFrameMicroseconds);
  for (std::size_t f = 0; f < starts.size(); ++f)
    late[f] = starts[f] - static_cast<double>(f) * kFrameMicroseconds - origin;
  state.counters["cpu_%"] = wall > 0 ? 100.0 * cpu / wall : 0;
  state.counters["late_us"] = Percentile(late, 0.5);
  state.counters["late_p99_us"] = Percentile(late, 0.99);
  state.counters["late_max_us"] = Percentile(late, 1.0);
  state.counters["wall_ms"] = wall / 1000.0;
}
BENCHMARK(WindowIdleField)
    ->ArgName("busyCores")
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void PeakMemoryWindow(benchmark::State& state) {
  if (!HasDisplay()) {
    state.SkipWithError("no display (run it under xvfb-run)");
    return;
  }
  double peak = 0;
  for (auto _ : state) {
    peak = ChildPeakMegabytes(true);
    if (peak < 0) state.SkipWithError("the window journey did not run to its end");
  }
  state.counters["peak_MB"] = peak;
}
BENCHMARK(PeakMemoryWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tsumiki

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], tsumiki::kJourneyChild) == 0)
    return tsumiki::JourneyChild(std::strcmp(argv[2], "window") == 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
