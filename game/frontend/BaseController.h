#pragma once
#include <string>

#include "engine/Scene/Component.h"

namespace game {

// The controller object of a scene; it names its scene. A scene's own
// controller fills in the component's Start when it needs one.
class BaseController : public engine::Component {
 public:
  std::string sceneName;  // designer-set, for people reading the scene

  void LoadFields(const nlohmann::json& fields) override;
};

class GameController : public BaseController {};
class HomeController : public BaseController {};

}  // namespace game
