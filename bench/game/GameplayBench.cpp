// One frame of the play scene (update, physics, tweens; no drawing) on a
// boss wheel with twenty stuck knives and apples, and a whole headless run
// of fifty stages by the bot. Compare the frame with the 16.67 ms of a
// 60 fps frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "game/GameApp.h"
#include "game/SceneNames.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Storage/Preferences.h"
#include "game/gameplay/BotPlayer.h"
#include "game/gameplay/Circle.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/GameRandom.h"

namespace {

using namespace game;

// Sets up one playable game. Preferences are opened before the engine exists and stay open until
// it is gone.
struct Game {
  Game() {
    engine::Log::SetEchoToStderr(false);
    engine::Preferences::Open(std::filesystem::temp_directory_path() / "woodspin-bench-prefs.sqlite3");
    driver = std::make_unique<engine::HeadlessDriver>();
    InstallGame(driver->GetEngine());
    // Reseeded for every Game, so a repeated run starts from the same random state and not from
    // where the last one stopped.
    GameRandom::Seed(2024);
  }
  ~Game() {
    // Reset by hand because members are destroyed only after this body, which would leave the
    // engine alive past Close.
    driver.reset();
    engine::Preferences::Close();
  }
  std::unique_ptr<engine::HeadlessDriver> driver;
};

// A boss wheel that takes many knives, with apples at every other apple marker.
bool PrepareCrowdedBoss(Game& game) {
  engine::SceneManager::LoadSceneNow(SceneNames::GameScene);
  // A copy, so the edits below leave the registered BossWheel06 as it was.
  auto description = engine::Templates::Description("BossWheel06");
  description["name"] = "CrowdedBoss";
  for (auto& c : description["components"]) {
    if (c.value("type", std::string()) != "Circle") continue;
    c["totalKnife"] = 22;  // room for twenty without a burst
    nlohmann::json apples = nlohmann::json::array();
    // Gives eight names, A00 to A08 and then A10 to A14; the shorter prefix from 10 on keeps two
    // digits.
    for (int i = 0; i < 16; i += 2) apples.push_back((i < 10 ? "A0" : "A") + std::to_string(i));
    // A single entry replaces the whole list, leaving no other layout to draw.
    c["RandomLevels"] = {{{"applePosibility", 1.0}, {"ApplePosition", apples}, {"KnifePosition", {"K01", "K05", "K09"}}}};
  }
  engine::Templates::Add(description);
  auto& manager = *GamePlayManager::instance;
  // Set after the scene load and before the first Step, so that frame already runs with these
  // values.
  manager.isDebug = true;
  manager.cLevel = 5;
  manager.BossPrefabs.assign(1, {"Bench", "CrowdedBoss"});
  game.driver->Step();
  BotPlayer bot(*game.driver);
  // The wait also ends on a lost game, hence the second look at isGameOver before reporting
  // success.
  return game.driver->RunUntil(
             [&] {
               bot.Step();
               return manager.currentCircle->hitedKnife.size() >= 20 || GameManager::isGameOver;
             },
             600.0) &&
         !GameManager::isGameOver;
}

void BM_PlayFrameOnCrowdedBossWheel(benchmark::State& state) {
  Game game;
  if (!PrepareCrowdedBoss(game)) {
    state.SkipWithError("the bot did not get twenty knives into the wheel");
    return;
  }
  auto& wheel = *GamePlayManager::instance->currentCircle;
  // No bot plays here, so no knife is thrown while the frames are timed.
  for (auto _ : state) game.driver->Step();
  state.counters["stuck"] = static_cast<double>(wheel.hitedKnife.size());
  state.counters["entities"] = static_cast<double>(engine::World::Get().EntityCount());
}
BENCHMARK(BM_PlayFrameOnCrowdedBossWheel)->Unit(benchmark::kMicrosecond);

// Set-up, scene load and teardown sit inside the timed loop and count towards the result.
void BM_FiftyStagesByTheBot(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    Game game;
    engine::SceneManager::LoadSceneNow(SceneNames::GameScene);
    game.driver->Step();
    BotPlayer bot(*game.driver);
    frames = 0;
    // Stage 51 ends the loop, with fifty stages played; the cap is 108,000 frames, or 30 minutes
    // at 60 fps.
    while (GameManager::Stage <= 50 && !GameManager::isGameOver && frames < 60 * 60 * 30) {
      bot.Step();
      ++frames;
    }
    if (GameManager::isGameOver) state.SkipWithError("the bot hit a knife");
  }
  // Zeroed in each iteration, so both counters describe the last run only.
  state.counters["frames"] = frames;
  state.counters["gameSeconds"] = frames / 60.0;
}
BENCHMARK(BM_FiftyStagesByTheBot)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
