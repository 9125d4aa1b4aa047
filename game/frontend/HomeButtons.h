#pragma once
#include <string>

#include "engine/Scene/Component.h"

namespace game {

// The home screen's two buttons until the main menu takes them over: Play
// (click, the play scene loaded in the background, the currency display
// hidden) and Settings (the settings popup).
// FIXME: the main menu replaces this component.
class HomeButtons : public engine::Component {
 public:
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string playButton_, settingButton_;
};

}  // namespace game
