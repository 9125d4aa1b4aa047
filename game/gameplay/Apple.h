#pragma once
#include <string>

#include "engine/Physics/Rigidbody.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/Component.h"

namespace game {

// An apple on a wheel's rim: a thrown knife passing through it pays one coin
// and splits it; the knife flies on.
class Apple : public engine::Component {
 public:
  engine::Ref<engine::Entity> splatApple;  // the effect inside the apple, played when hit
  engine::Ref<engine::SpriteRenderer> Sprite;
  engine::Ref<engine::Rigidbody> rb;

  // {"splatApple": "child name"}
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  std::string splatName_ = "Splat";
};

}  // namespace game
