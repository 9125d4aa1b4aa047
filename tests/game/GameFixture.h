#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Audio/AudioSystem.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Render/Image.h"
#include "engine/Render/Sprite.h"
#include "game/GameApp.h"
#include "game/SceneNames.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Storage/Preferences.h"
#include "game/frontend/AdManager.h"
#include "game/gameplay/Circle.h"
#include "game/gameplay/GameEndPanel.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/GameRandom.h"
#include "game/gameplay/Knife.h"
#include "game/gameplay/KnifeCounter.h"
#include "game/gameplay/BotPlayer.h"
#include "engine/UI/RectTransform.h"
#include "tests/game/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace game::testing {

// Blank sprites of the game art's sizes, so that sizing and collisions do
// not depend on whether the art has been generated.
inline void AddSpritesOfArtSizes() {
  auto add = [](const std::string& name, int w, int h) {
    engine::Sprites::Add(name, engine::Image(w, h, engine::Color8{200, 160, 110, 255}));
  };
  for (int i = 1; i <= 8; ++i) add("wheel_wood_" + std::to_string(i), 512, 512);
  for (int i = 1; i <= 6; ++i) add("wheel_boss_" + std::to_string(i), 512, 512);
  for (int i = 1; i <= 20; ++i) add((i < 10 ? "knife_0" : "knife_") + std::to_string(i), 80, 256);
  for (int i = 1; i <= 6; ++i) add("knife_boss_0" + std::to_string(i), 80, 256);
  add("apple", 96, 96);
}

// The game's systems, component types and templates on the headless driver
// and a fresh device, with no scene loaded yet.
class InstalledGameTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Log::Clear();
    device_ = std::make_unique<FreshDevice>();
    driver_ = std::make_unique<engine::HeadlessDriver>();
    driver_->GetEngine().AddSystem<engine::AudioSystem>();
    InstallGame(driver_->GetEngine());
  }
  void TearDown() override {
    driver_.reset();
    device_.reset();
  }

  template <class T>
  T Await(engine::Task<T> task, double maxSeconds = 10.0) {
    EXPECT_TRUE(driver_->RunUntil([&] { return task.IsDone(); }, maxSeconds)) << "task still pending";
    return task.Result();
  }
  void Await(engine::Task<> task, double maxSeconds = 10.0) {
    EXPECT_TRUE(driver_->RunUntil([&] { return task.IsDone(); }, maxSeconds)) << "task still pending";
  }

  std::unique_ptr<FreshDevice> device_;
  std::unique_ptr<engine::HeadlessDriver> driver_;
};

// The installed game with blank art of the art's sizes and no scene loaded;
// the play scene is built on demand.
class PlayTest : public InstalledGameTest {
 public:
  void SetUp() override {
    InstalledGameTest::SetUp();
    AddSpritesOfArtSizes();
  }

  // Builds the play scene and runs its first frame, starting at `startStage`.
  void StartPlay(int startStage = 1) {
    StartPlayWith([startStage](GamePlayManager& m) {
      m.isDebug = startStage != 1;
      m.cLevel = startStage;
    });
  }
  // Builds the play scene; `configure` changes the manager before its first frame.
  template <class Configure>
  void StartPlayWith(Configure configure) {
    engine::SceneManager::LoadSceneNow(SceneNames::GameScene);
    configure(Manager());
    driver_->Step();
  }

  // A wheel template made from a shipped wheel kind with other Circle fields.
  static std::string AddWheel(const std::string& name, const std::string& kind, const nlohmann::json& circleFields) {
    auto description = engine::Templates::Description(kind);
    description["name"] = name;
    for (auto& c : description["components"]) {
      if (c.value("type", std::string()) == "Circle") c.update(circleFields);
    }
    engine::Templates::Add(description);
    return name;
  }
  // The play scene on one test wheel for every normal stage.
  void StartPlayOn(const std::string& wheel) {
    StartPlayWith([&](GamePlayManager& m) { m.circlePrefabs.assign(60, wheel); });
  }

  GamePlayManager& Manager() { return *GamePlayManager::instance; }
  Circle* Wheel() { return Manager().currentCircle.Get(); }
  Knife* InHand() { return Manager().currentKnife.Get(); }

  void Tap() {
    driver_->Tap({540.f, 1500.f});
    driver_->Step();
  }
  // Runs until the knife in hand rests at the spawn point, ready to throw.
  bool WaitForKnife(double maxSeconds = 5.0) {
    return driver_->RunUntil(
        [this] {
          auto* k = InHand();
          return k && !k->isFire && std::abs(k->GetTransform().LocalPosition().y) < 1e-3f;
        },
        maxSeconds);
  }

  // Taps the middle of a UI element, as a player would.
  void TapElement(const std::string& name) {
    auto* e = engine::World::Get().Find(name);
    ASSERT_NE(e, nullptr) << name;
    auto corners = e->GetComponent<engine::RectTransform>()->WorldCorners();
    engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    driver_->Tap(engine::CanvasSpaceToScreen(centre));
    driver_->Step();
  }

  // Runs until the wheel of the stage has burst and the next stage is set.
  bool ClearStage(double maxSeconds = 120.0);
};

// The game on the headless driver on a fresh device, started as a player
// starts it (the home scene's start-up against the offline server), with a
// seeded random source.
class GameTest : public PlayTest {
 public:
  void SetUp() override {
    PlayTest::SetUp();
    ASSERT_TRUE(StartShell(*driver_));
    GameRandom::Seed(1234);
  }
};

// One part of the front end on its own, with no start-up and no log-in: the
// installed game on a fresh device (its stored preferences; coins without an
// account stay on the device) and a seeded random source. BuildScene makes a
// canvas holding the named templates and the parts the start-up object holds
// (the currency bar, the loading screen, the toast strip), under that object
// as their holder only: it is disabled in its description, so its start-up
// (loading screen, log-in, banner) never runs and it registers no popups.
class ComponentTest : public PlayTest {
 public:
  void SetUp() override {
    PlayTest::SetUp();
    GameRandom::Seed(1234);
  }
  void Step(int frames = 1) { driver_->Step(frames); }
  void RunFor(double seconds) { driver_->RunFor(seconds); }
  void BuildScene(const std::vector<std::string>& parts) {
    nlohmann::json children = nlohmann::json::array();
    for (const auto& part : parts) children.push_back({{"template", part}});
    for (const char* part : {"CurrencyUI", "LoadingUI", "ToastMessage"}) children.push_back({{"template", part}});
    engine::Templates::Add({{"name", "ComponentScene"},
                            {"components",
                             {{{"type", "RectTransform"}},
                              {{"type", "Canvas"}, {"sortingOrder", 100}},
                              {{"type", "CanvasRaycaster"}},
                              {{"type", "GeneralFunction"},
                               {"enabled", false},
                               {"currencyUI", "CurrencyUI"},
                               {"loadingUI", "LoadingUI"},
                               {"toastMessage", "ToastMessage"}}}},
                            {"children", children}});
    engine::Templates::Instantiate("SoundManager");  // the clicks' sounds, as the home scene has them
    engine::Templates::Instantiate("ComponentScene");
    driver_->Step();
  }
};

inline bool PlayTest::ClearStage(double maxSeconds) {
  BotPlayer bot(*driver_);
  const int stage = GameManager::Stage;
  return driver_->RunUntil(
      [&] {
        bot.Step();
        return static_cast<int>(GameManager::Stage) != stage || GameManager::isGameOver;
      },
      maxSeconds) && !GameManager::isGameOver;
}

}  // namespace game::testing
