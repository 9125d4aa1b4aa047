#pragma once
#include "engine/Core/Listeners.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"

namespace engine {
class UiImage;
}

namespace game {

// The image behind the dialogs: on while the dialog controller has dialogs
// open, off when the last closes and after every scene load.
class DialogOverlay : public engine::Component {
 public:
  engine::Ref<engine::UiImage> overlay;  // the image on its own object

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetOverlayOn(bool on);
  engine::Subscription opened_, closed_, sceneLoaded_;
};

}  // namespace game
