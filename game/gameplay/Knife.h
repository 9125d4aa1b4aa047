#pragma once
#include "engine/Physics/Rigidbody.h"
#include "engine/Scene/Component.h"

namespace game {

// Every knife: the one in hand, the ones stuck in a wheel and the ones a wheel
// carries from the start. Each knife skin is a template carrying one.
class Knife : public engine::Component {
 public:
  // Size of the upward impulse of a throw.
  float speed = 1.f;
  // Thrown, or sitting on a wheel from the start.
  bool isFire = false;
  // Stuck in a wheel, sitting on one from the start, or knocked away.
  bool isHitted = false;
  engine::Ref<engine::Rigidbody> rb;

  void ThrowKnife();
  // Switches the first and the second box collider of the knife's object.
  void SetColliders(bool enabled);

  // {"speed": 1.0}
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void gameOver();
};

}  // namespace game
