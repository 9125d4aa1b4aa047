#pragma once
#include <string>

#include "engine/Core/Listeners.h"
#include "engine/Scene/Ref.h"
#include "game/frontend/popups/UIBase.h"

namespace engine {
class Button;
class Entity;
}  // namespace engine

namespace game {

// The settings popup: a toggle button for sound and one for vibration, each
// with an on and an off picture that follow the setting.
class SettingUI : public UIBase {
 public:
  engine::Ref<engine::Entity> soundOnImage, soundOffImage;
  engine::Ref<engine::Button> soundButton;
  engine::Ref<engine::Entity> vibrateOnImage, vibrateOffImage;
  engine::Ref<engine::Button> vibrateButton;

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  struct Names {
    std::string soundOnImage, soundOffImage, soundButton, vibrateOnImage, vibrateOffImage, vibrateButton;
  } names_;
  engine::Subscription soundListener_;
  engine::Subscription vibrateListener_;
};

}  // namespace game
