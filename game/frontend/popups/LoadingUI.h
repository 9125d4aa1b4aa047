#pragma once
#include "engine/Scene/Ref.h"
#include "game/frontend/popups/UIBase.h"

namespace engine {
class UiImage;
}

namespace game {

// The loading screen: shown by the start-up directly (never by the
// registry), its bar filled in steps while the device logs in, then closed once.
// Its background is an opaque picture over the whole screen, so while it is
// fully shown its canvas covers the screen: the home scene under it is not
// drawn (its art is decoded in the background meanwhile, ready for when the
// screen fades).
class LoadingUI : public UIBase {
 public:
  engine::Ref<engine::UiImage> loadingSlideImage;  // its fill amount is the bar

  // Starts decoding, in the background, the art that the template `name`
  // (the loading screen's) shows in its images: the program calls it once its
  // engine exists, while its window opens, so the first frame finds the art decoded.
  static void DecodeArtAhead(const std::string& name = "LoadingUI");

  // Fully visible, taking all input, the bar empty.
  void Initialize();
  // Fills the bar from where it is to `value` over `time` seconds of game time.
  engine::Task<> SetProgressBar(float value, float time);
  engine::Task<> Close() override;
  void ResetState() override;

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  void SetCoversScreen(bool covers);
  std::string slideName_;
};

}  // namespace game
