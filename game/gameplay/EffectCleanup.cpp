/*
 * Polls an effect copy in its late updates, so that whoever plays an effect need not track it.
 */
#include "game/gameplay/EffectCleanup.h"

#include "engine/Render/ParticleSystem.h"
#include "engine/Scene/World.h"

namespace game {

void EffectCleanup::LateUpdate() {
  for (auto* system : GetEntity().GetComponentsInChildren<engine::ParticleSystem>(engine::FindMode::IncludeInactive)) {
    if (system->IsAlive()) return;
  }
  // An effect without particle systems gets here on its first late update.
  engine::World::Get().Destroy(GetEntity());
}

}  // namespace game
