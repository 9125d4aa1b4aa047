#pragma once
#include <string>

#include "engine/Scene/Component.h"
#include "engine/Tweens/TweenSystem.h"
#include "game/PerEngineRef.h"

namespace game {

// The shake settings of the play camera; each knife that sticks shakes it.
class CameraShake : public engine::Component {
 public:
  static inline PerEngineRef<CameraShake> Instance{};

  engine::Ref<engine::Entity> m_Camera;
  float duration = 0.1f;
  float strenght = 3.f;
  int vibrato = 10;
  float randomness = 90.f;

  void ShakeCamera();

  // {"m_Camera": "entity name", "duration", "strenght", "vibrato", "randomness"}
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string cameraName_;
  engine::TweenHandle shake_;
};

}  // namespace game
