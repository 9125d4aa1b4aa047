#include "gameplay/EffectCleanup.h"

#include "Render/ParticleSystem.h"
#include "Scene/World.h"

namespace game {

void EffectCleanup::LateUpdate() {
  for (auto* system : GetEntity().GetComponentsInChildren<engine::ParticleSystem>(true)) {
    if (system->IsAlive()) return;
  }
  engine::World::Get().Destroy(GetEntity());
}

}  // namespace game
