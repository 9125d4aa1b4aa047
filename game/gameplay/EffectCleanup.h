#pragma once
#include "engine/Scene/Component.h"

namespace game {

// Removes an effect copy once every particle system under it has finished.
class EffectCleanup : public engine::Component {
 protected:
  void LateUpdate() override;
};

}  // namespace game
