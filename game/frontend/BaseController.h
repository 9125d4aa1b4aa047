#pragma once
#include <string>

#include "engine/Scene/Component.h"

namespace game {

// The controller object of a scene; it names its scene and has a start
// step for a scene to fill in.
class BaseController : public engine::Component {
 public:
  std::string sceneName;  // designer-set, for people reading the scene

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Start() override {}
};

class GameController : public BaseController {};
class HomeController : public BaseController {};

}  // namespace game
