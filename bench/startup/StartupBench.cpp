// Start-up time of the window programs: from starting the process to the
// first drawn frame, for the game (the first frame that shows its loading
// screen) and, in the same run, the engine demo (its first frame), the bare
// baseline of opening a window and drawing once. The goal for the game is at
// most 1.5 times the demo and at most 300 ms. Needs a display (DISPLAY);
// without one the benchmarks skip.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts the program with stdout on a pipe and answers the milliseconds until
// it writes its first-frame line; kills it then. Negative when it never does.
double MillisecondsToFirstFrame(std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const auto start = Clock::now();
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (error != 0) {
    close(fds[0]);
    return -1;
  }
  std::string seen;
  char buffer[256];
  double ms = -1;
  while (seen.find("first frame drawn") == std::string::npos) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  if (seen.find("first frame drawn") != std::string::npos) {
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(fds[0]);
  return ms;
}

std::filesystem::path Program(const char* relative) { return std::filesystem::path(WOODSPIN_BUILD_DIR) / relative; }

std::vector<std::string> DemoArgs() {
  return {Program("engine/engine-demo").string(), "--set", "reportFirstFrameOf=*", "--set", "audio.backend=null"};
}

std::vector<std::string> GameArgs(const std::string& dataFolder) {
  // The back-end is unreachable on purpose: start-up must not wait for it.
  return {Program("game/woodspin").string(), "--set", "reportFirstFrameOf=LoadingUI", "--set", "audio.backend=null",
          "--set", "dataFolder=" + dataFolder, "--set", "ZorbelConfig.domain=https://127.0.0.1:1"};
}

bool HasDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("no display: set DISPLAY (an Xvfb will do)");
  return false;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  std::vector<double> all;
  for (auto _ : state) {
    double ms = MillisecondsToFirstFrame(args);
    if (ms < 0) {
      state.SkipWithError("the program drew no first frame");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
    all.push_back(ms);
  }
  std::sort(all.begin(), all.end());
  state.counters["median_ms"] = all[all.size() / 2];
}

void BM_EngineDemoFirstFrame(benchmark::State& state) {
  if (HasDisplay(state)) Measure(state, DemoArgs());
}
BENCHMARK(BM_EngineDemoFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Both programs alternately, so that the machine's load falls on both alike.
void BM_GameLoadingScreenFirstFrame(benchmark::State& state) {
  if (!HasDisplay(state)) return;
  const auto folder = std::filesystem::temp_directory_path() / ("woodspin-startup-" + std::to_string(getpid()));
  std::vector<double> game, demo;
  for (auto _ : state) {
    std::filesystem::remove_all(folder);
    double g = MillisecondsToFirstFrame(GameArgs(folder.string()));
    double d = MillisecondsToFirstFrame(DemoArgs());
    if (g < 0 || d < 0) {
      state.SkipWithError("a program drew no first frame");
      return;
    }
    state.SetIterationTime(g / 1000.0);
    game.push_back(g);
    demo.push_back(d);
  }
  std::filesystem::remove_all(folder);
  std::sort(game.begin(), game.end());
  std::sort(demo.begin(), demo.end());
  const double g = game[game.size() / 2], d = demo[demo.size() / 2];
  state.counters["game_median_ms"] = g;
  state.counters["demo_median_ms"] = d;
  state.counters["game_over_demo"] = g / d;
  std::printf("start-up: game %.0f ms to its loading screen, demo %.0f ms to its first frame: %.2fx (goal <= 1.5x, <= 300 ms)\n",
              g, d, g / d);
}
BENCHMARK(BM_GameLoadingScreenFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
