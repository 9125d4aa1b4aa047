#include "GameApp.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "App/Engine.h"
#include "Core/Settings.h"
#include "Physics/PhysicsSystem.h"
#include "Render/RenderComponents.h"
#include "Scene/SceneManager.h"
#include "Scene/Templates.h"
#include "Scene/World.h"
#include "Tweens/TweenSystem.h"
#include "UI/UiSystem.h"
#include "frontend/AdManager.h"
#include "frontend/GeneralFunction.h"
#include "frontend/SoundManager.h"
#include "frontend/ToastHelper.h"
#include "frontend/KnifeShopUI.h"
#include "gameplay/Apple.h"
#include "gameplay/BreakBossLid.h"
#include "gameplay/CameraShake.h"
#include "gameplay/Circle.h"
#include "gameplay/GameEndPanel.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameRandom.h"
#include "gameplay/Knife.h"
#include "gameplay/KnifeCounter.h"

namespace game {

void RegisterGameComponents() {
  engine::ComponentRegistry::Register<Apple>("Apple");
  engine::ComponentRegistry::Register<BreakBossLid>("BreakBossLid");
  engine::ComponentRegistry::Register<CameraShake>("CameraShake");
  engine::ComponentRegistry::Register<Circle>("Circle");
  engine::ComponentRegistry::Register<GameEndPanel>("GameEndPanel");
  engine::ComponentRegistry::Register<GamePlayManager>("GamePlayManager");
  engine::ComponentRegistry::Register<Knife>("Knife");
  engine::ComponentRegistry::Register<KnifeCounter>("KnifeCounter");
}

void BuildGameScene() {
  auto file = engine::GameDataFolder() / "game" / "scenes" / "GameScene.json";
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  auto scene = nlohmann::json::parse(in, nullptr, false);
  if (scene.is_discarded() || !scene.contains("roots")) throw std::runtime_error(file.string() + " needs a list \"roots\"");
  for (auto& root : scene["roots"]) engine::Templates::Instantiate(root.get<std::string>());
}

void InstallGame(engine::Engine& engine) {
  if (!engine.GetSystem<engine::TweenSystem>()) engine.AddSystem<engine::TweenSystem>();
  if (!engine.GetSystem<engine::PhysicsSystem>()) {
    engine.AddSystem<engine::PhysicsSystem>(engine::PhysicsDef::FromSettings(engine::Settings::Current()));
  }
  if (!engine.GetSystem<engine::UiSystem>()) engine.AddSystem<engine::UiSystem>();
  engine::RegisterRenderComponents();
  engine::PhysicsSystem::RegisterComponents();
  RegisterGameComponents();

  const auto templates = engine::GameDataFolder() / "game" / "templates";
  if (!std::filesystem::is_directory(templates)) throw std::runtime_error("template folder not found: " + templates.string());
  for (auto& folder : std::filesystem::directory_iterator(templates)) {
    if (folder.is_directory()) engine::Templates::LoadFolder(folder.path());
  }
  KnifeShopUI::LoadLists();
  GameRandom::SeedFromSettings();

  // The persistent managers exist from the start, as the front end's do.
  GeneralFunction::Instance();
  SoundManager::Instance();
  ToastHelper::Instance();
  AdManager::Instance();
  KnifeShopUI::EquipSelectedKnife();
  engine::SceneManager::Register("GameScene", BuildGameScene);
}

}  // namespace game
