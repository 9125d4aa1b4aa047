// A headless soak: the safe bot plays 1,000 stages (a run it loses restarts). Resident
// memory after stage 1,000 is compared with that after stage 100 (the goal is
// growth within 10%), and the live objects, pending waits and tweens must be
// as many at stage 1,000 as at stage 100: anything a finished stage leaves
// behind shows there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Storage/Preferences.h"
#include "engine/Tasks/Scheduler.h"
#include "game/GameApp.h"
#include "game/gameplay/BotPlayer.h"
#include "game/gameplay/Circle.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/GameRandom.h"
#include "game/gameplay/KnifeCounter.h"

namespace {

using namespace game;

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Snapshot {
  double residentMb = 0;
  double entities = 0;
  double waits = 0;
};

std::size_t SubtreeSize(const engine::Entity& e) {
  std::size_t n = 1;
  for (auto* child : e.Children()) n += SubtreeSize(*child);
  return n;
}

// Objects that belong to no stage: all but the current wheel with its knives
// and apples, the knife in hand and the counter's icons, which differ by stage.
double ObjectsOutsideTheStage() {
  std::size_t count = engine::World::Get().EntityCount();
  auto& manager = *GamePlayManager::instance;
  if (auto* wheel = manager.currentCircle.Get()) count -= SubtreeSize(wheel->GetEntity());
  for (auto* knife : manager.KnifeSpawnPoint->Children()) count -= SubtreeSize(*knife);
  if (KnifeCounter::intance) count -= KnifeCounter::intance->iconList.size();
  return static_cast<double>(count);
}

Snapshot Take() {
  return {ResidentMegabytes(), ObjectsOutsideTheStage(), static_cast<double>(engine::Scheduler::Get().PendingCount())};
}

void BM_BotSoakThousandStages(benchmark::State& state) {
  Snapshot at100, at1000;
  int frames = 0, stages = 0, runs = 0;
  for (auto _ : state) {
    engine::Log::SetEchoToStderr(false);
    const auto prefs = std::filesystem::temp_directory_path() / ("woodspin-soak-" + std::to_string(getpid()) + ".sqlite3");
    engine::Preferences::Open(prefs);
    auto driver = std::make_unique<engine::HeadlessDriver>();
    InstallGame(driver->GetEngine());
    GameRandom::Seed(2024);
    engine::SceneManager::LoadSceneNow("GameScene");
    driver->Step();
    BotPlayer bot(*driver);
    frames = 0;
    stages = 0;
    runs = 1;
    int lastStage = GameManager::Stage;
    bool took100 = false;
    // Stages count across runs: when the bot hits a knife, the run restarts as a player's would.
    while (stages < 1000 && frames < 60 * 60 * 60 * 4) {
      bot.Step();
      ++frames;
      if (GameManager::isGameOver) {
        driver->Step(60);
        GamePlayManager::instance->RestartGame(false).Forget();
        driver->Step(2);
        lastStage = GameManager::Stage;
        ++runs;
        continue;
      }
      if (GameManager::Stage != lastStage) {
        ++stages;
        lastStage = GameManager::Stage;
        // Counted two seconds into the next stage, with the finished one cleared away.
        if (stages == 100 && !took100) {
          driver->Step(120);
          at100 = Take();
          took100 = true;
        }
      }
    }
    driver->Step(120);
    at1000 = Take();
    if (stages < 1000) state.SkipWithError("the bot did not clear 1,000 stages in time");
    driver.reset();
    engine::Preferences::Close();
    for (auto suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefs.string() + suffix);
  }
  const double growth = at100.residentMb > 0 ? (at1000.residentMb / at100.residentMb - 1.0) * 100.0 : 0.0;
  state.counters["rss_stage100_MB"] = at100.residentMb;
  state.counters["rss_stage1000_MB"] = at1000.residentMb;
  state.counters["rss_growth_pct"] = growth;
  state.counters["entities_stage100"] = at100.entities;
  state.counters["entities_stage1000"] = at1000.entities;
  state.counters["waits_stage100"] = at100.waits;
  state.counters["waits_stage1000"] = at1000.waits;
  state.counters["gameMinutes"] = frames / 3600.0;
  state.counters["runs"] = runs;
  std::printf("soak: %d stages in %d runs; resident %.1f MB after stage 100, %.1f MB after stage 1000 (%+.1f%%); "
              "objects %.0f and %.0f, waits %.0f and %.0f\n",
              stages, runs, at100.residentMb, at1000.residentMb, growth, at100.entities, at1000.entities, at100.waits,
              at1000.waits);
  if (growth > 10.0) state.SkipWithError("resident memory grew more than 10% from stage 100 to stage 1,000");
  if (at1000.entities != at100.entities || at1000.waits > at100.waits) {
    state.SkipWithError("objects or waits left behind by finished stages");
  }
}
BENCHMARK(BM_BotSoakThousandStages)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
