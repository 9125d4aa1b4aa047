#pragma once
#include <string>
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"
#include "game/PerEngineRef.h"

namespace game {

// One icon per knife of the stage; spent knives are greyed out.
class KnifeCounter : public engine::Component {
 public:
  static inline PerEngineRef<KnifeCounter> intance{};

  std::string knifeIcon;  // icon template carrying an image
  engine::Color activeColor = engine::Color::White();
  engine::Color deactiveColor = engine::Color{0.f, 0.f, 0.f, 0.5f};
  std::vector<engine::Ref<engine::Entity>> iconList;

  void setUpCounter(int totalKnife);
  void setHitedKnife(int val);

  // {"knifeIcon": "template", "activeColor", "deactiveColor"}
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
};

}  // namespace game
