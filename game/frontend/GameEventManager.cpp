/*
 * Creates the object that carries the notification singleton; Singleton's Awake then makes it
 * persistent.
 */
#include "game/frontend/GameEventManager.h"

namespace game {

void GameEventManager::Initialize() {
  auto& entity = engine::World::Get().CreateEntity("GameEventManager");
  entity.AddComponent<GameEventManager>();
}

}  // namespace game
