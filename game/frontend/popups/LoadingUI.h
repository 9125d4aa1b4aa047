#pragma once
#include "engine/Scene/Ref.h"
#include "game/frontend/popups/UIBase.h"

namespace engine {
class UiImage;
}

namespace game {

// The loading screen: shown by the start-up directly (never by the
// registry), its bar filled in steps while the device logs in, then closed once.
class LoadingUI : public UIBase {
 public:
  engine::Ref<engine::UiImage> loadingSlideImage;  // its fill amount is the bar

  // Fully visible, taking all input, the bar empty.
  void Initialize();
  // Fills the bar from where it is to `value` over `time` seconds of game time.
  engine::Task<> SetProgressBar(float value, float time);

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string slideName_;
};

}  // namespace game
