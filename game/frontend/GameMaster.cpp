/*
 * Keeps the first live GameMaster across scene loads and removes the object of a later copy.
 */
#include "game/frontend/GameMaster.h"

#include "engine/Scene/World.h"

namespace game {

void GameMaster::Awake() {
  if (!instance) {
    instance = engine::MakeRef(this);
  } else if (instance.Get() != this) {
    engine::World::Get().Destroy(GetEntity());
    return;
  }
  engine::World::Get().DontDestroyOnLoad(GetEntity());
}

}  // namespace game
