/*
 * Registers the game's components, reads and checks its designer data and adds the systems an
 * engine needs. InstallGame is the sequence; a program may run LoadGameTemplates ahead of it and
 * pass the flag that skips the second read. The art check throws on the first unusable picture, so
 * the shop lists, the seed, the front end and the scenes are reached only after it passes.
 * GameSettings stands apart and just builds the list of known keys.
 */
#include "game/GameApp.h"

#include "sdk/SdkApp.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/App/Engine.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Settings.h"
#include "engine/Physics/PhysicsSystem.h"
#include "engine/Render/RenderComponents.h"
#include "engine/Render/Sprite.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Storage/Preferences.h"
#include "engine/Tweens/TweenSystem.h"
#include "engine/UI/UiSystem.h"
#include "game/frontend/FrontendApp.h"
#include "game/frontend/shops/KnifeShopUI.h"
#include "game/gameplay/Apple.h"
#include "game/gameplay/BreakBossLid.h"
#include "game/gameplay/CameraShake.h"
#include "game/gameplay/Circle.h"
#include "game/gameplay/EffectCleanup.h"
#include "game/gameplay/GameEndPanel.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/GameRandom.h"
#include "game/gameplay/Knife.h"
#include "game/gameplay/KnifeCounter.h"

namespace game {

// Templates refer to a type by its string, so a class can be renamed freely, but changing a string
// breaks the templates that use it.
void RegisterGameComponents() {
  engine::ComponentRegistry::Register<Apple>("Apple");
  engine::ComponentRegistry::Register<BreakBossLid>("BreakBossLid");
  engine::ComponentRegistry::Register<CameraShake>("CameraShake");
  engine::ComponentRegistry::Register<Circle>("Circle");
  engine::ComponentRegistry::Register<GameEndPanel>("GameEndPanel");
  engine::ComponentRegistry::Register<GamePlayManager>("GamePlayManager");
  engine::ComponentRegistry::Register<Knife>("Knife");
  engine::ComponentRegistry::Register<KnifeCounter>("KnifeCounter");
  engine::ComponentRegistry::Register<EffectCleanup>("EffectCleanup");
}

namespace {

// Designer data names a sprite under "sprite" or a key ending in "Sprite".
void CollectSpriteNames(const nlohmann::json& node, const std::string& path,
                        std::vector<std::pair<std::string, std::string>>& found) {
  if (node.is_object()) {
    for (auto& [key, value] : node.items()) {
      // "Sprite" has six letters, so the length test asks for something before it: "iconSprite"
      // matches, a bare "Sprite" does not.
      const bool names = key == "sprite" || (key.size() > 6 && key.ends_with("Sprite"));
      // An empty string under such a key counts as no picture. It falls to the recursion, which
      // ends at once on a plain value, while an object or array under the same key is still
      // searched.
      if (names && value.is_string() && !value.get<std::string>().empty()) {
        // The path grows with the descent: a "sprite" in the first entry of a top-level "knives"
        // array is recorded as ".knives[0].sprite".
        found.emplace_back(path + "." + key, value.get<std::string>());
      } else {
        CollectSpriteNames(value, path + "." + key, found);
      }
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) CollectSpriteNames(node[i], path + "[" + std::to_string(i) + "]", found);
  }
}

// Every picture the designer data names must be there and whole before the
// game starts: a missing knife image would give an invisible knife of the
// wrong size, and play would change.
void CheckDesignerArt() {
  for (const char* part : {"game", "sdk"}) {
    const auto folder = engine::GameDataFolder() / part;
    // Either part may be absent without an error; only the template folder is insisted on, in
    // LoadGameTemplates.
    if (!std::filesystem::is_directory(folder)) continue;
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::vector<std::pair<std::string, std::string>> names;
      CollectSpriteNames(engine::ReadJsonFile(entry.path()), "", names);
      for (auto& [key, name] : names) {
        try {
          engine::Sprites::CheckFile(name);
        } catch (const std::runtime_error& e) {
          // Drops the dot that starts the path, so ".knives[0].sprite" reads "knives[0].sprite" in
          // the message. The throw ends the whole check at the first bad picture.
          throw std::runtime_error(entry.path().string() + " " + key.substr(1) + ": " + e.what());
        }
      }
    }
  }
}

}  // namespace

void LoadGameTemplates() {
  const auto templates = engine::GameDataFolder() / "game" / "templates";
  if (!std::filesystem::is_directory(templates)) throw std::runtime_error("template folder not found: " + templates.string());
  // Only the immediate subfolders are handed on; a file lying directly in the template folder is
  // ignored. The iterator gives no fixed order, so no folder may rely on another being loaded
  // first.
  for (auto& folder : std::filesystem::directory_iterator(templates)) {
    if (folder.is_directory()) engine::Templates::LoadFolder(folder.path());
  }
}

void InstallGame(engine::Engine& engine, GameTemplates templates) {
  // Each system is added only when absent, so one the program set up beforehand, with its own
  // definition, is kept.
  if (!engine.GetSystem<engine::TweenSystem>()) engine.AddSystem<engine::TweenSystem>();
  if (!engine.GetSystem<engine::PhysicsSystem>()) {
    engine.AddSystem<engine::PhysicsSystem>(engine::PhysicsDef::FromSettings(engine::Settings::Current()));
  }
  if (!engine.GetSystem<engine::UiSystem>()) engine.AddSystem<engine::UiSystem>();
  engine::Preferences::InstallFlush(engine);
  engine::RegisterRenderComponents();
  engine::PhysicsSystem::RegisterComponents();
  RegisterGameComponents();

  // Comes after the component types are registered, since templates name them.
  if (templates == GameTemplates::Load) LoadGameTemplates();
  CheckDesignerArt();
  KnifeShopUI::LoadLists();
  GameRandom::SeedFromSettings();
  KnifeShopUI::EquipSelectedKnife();
  InstallFrontend(engine);
  engine::SceneManager::RegisterFolder(engine::GameDataFolder() / "game" / "scenes");
}

std::vector<engine::KnownSetting> GameSettings() {
  auto keys = engine::EngineSettings();
  // Kept in a local so that begin and end below belong to the same container.
  auto sdk = Zorbel::SDK::Ads::SdkSettings();
  keys.insert(keys.end(), sdk.begin(), sdk.end());
  // A fixed seed replays a run.
  keys.push_back({"randomSeed", engine::SettingKind::WholeNumber});
  return keys;
}

}  // namespace game
