// What the window costs: the idle play scene in a 540 x 960 window, 600
// frames back to back, as the CPU time of the whole process (every thread)
// per frame against one core at 60 fps (`frame_share`), with the resident
// memory afterwards; beside it, the same scene drawn headless at the
// 1080 x 1920 reference size. The window needs a display (DISPLAY=:97 under
// Xvfb); without one the run says so and leaves the windowed frames out.
// The scene is the game's, so this program links the game as well.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/FrameShare.h"
#include "engine/App/HeadlessDriver.h"
#include "engine/App/WindowDriver.h"
#include "engine/Audio/AudioSystem.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Storage/Preferences.h"
#include "game/GameApp.h"

namespace {

constexpr int WindowHeight = 960;  // 540 wide at the reference aspect
constexpr int WarmUpFrames = 60;   // sprites decoded, textures made, the wheel's entrance over

// VmRSS of this process in megabytes, 0 when unknown.
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0.0;
}

// The play scene as the game program makes it, without sound.
void InstallPlayScene(engine::Engine& engine) {
  engine.AddSystem<engine::AudioSystem>(
      engine::AudioDef::FromSettings(engine::Settings::Current(), engine::AudioBackendKind::Null));
  game::InstallGame(engine);
  engine::SceneManager::LoadSceneNow("GameScene");
}

struct Quiet {
  Quiet() {
    engine::Log::SetEchoToStderr(false);
    engine::Preferences::Open(std::filesystem::temp_directory_path() / "woodspin-bench-window-prefs.sqlite3");
  }
  ~Quiet() { engine::Preferences::Close(); }
};

void WindowedIdlePlayScene(benchmark::State& state) {
  Quiet quiet;
  std::unique_ptr<engine::WindowDriver> driver;
  try {
    driver = std::make_unique<engine::WindowDriver>(
        engine::WindowDef{.title = "window benchmark", .windowHeight = WindowHeight});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  InstallPlayScene(driver->GetEngine());
  for (int i = 0; i < WarmUpFrames; ++i) driver->Step(1.f / 60.f);
  for (auto _ : state) driver->Step(1.f / 60.f);
  auto& render = driver->GetRenderSystem();
  state.SetLabel(std::to_string(render.FrameWidth()) + "x" + std::to_string(render.FrameHeight()) + ", " +
                 render.WindowRenderer() + " renderer");
  state.counters["rss_MB"] = ResidentMegabytes();
  bench::ReportFrameShare(state);
}

void HeadlessIdlePlaySceneDraw(benchmark::State& state) {
  Quiet quiet;
  engine::HeadlessDriver driver;
  auto& render = driver.GetEngine().AddSystem<engine::RenderSystem>();
  InstallPlayScene(driver.GetEngine());
  driver.Step(WarmUpFrames);
  for (auto _ : state) render.DrawFrame();
  state.SetLabel(std::to_string(render.FrameWidth()) + "x" + std::to_string(render.FrameHeight()));
  state.counters["rss_MB"] = ResidentMegabytes();
  bench::ReportFrameShare(state);
}

// The windowed frames run first, so that their resident memory is not the
// headless frame's leftovers.
const bool registered = [] {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    benchmark::RegisterBenchmark("WindowedIdlePlayScene", WindowedIdlePlayScene)
        ->Iterations(600)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
  } else {
    benchmark::AddCustomContext("WindowedIdlePlayScene", "skipped: no display (set DISPLAY, e.g. :97 under Xvfb)");
  }
  benchmark::RegisterBenchmark("HeadlessIdlePlaySceneDraw", HeadlessIdlePlaySceneDraw)
      ->Iterations(600)
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
