#pragma once

namespace game {

// Scene names, as the scene manager knows them: data/game/scenes/<name>.json.
struct SceneNames {
  static constexpr const char* GameScene = "GameScene";
  static constexpr const char* HomeScene = "HomeScene";
};

}  // namespace game
