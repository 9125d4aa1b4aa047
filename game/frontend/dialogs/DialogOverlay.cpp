/*
 * Switches the image on its own object on and off with the dialog controller's opened and closed
 * reports, and off after a scene load. The controller subscriptions last from Start to OnDestroy,
 * while the scene subscription is held only between OnEnable and OnDisable.
 */
#include "game/frontend/dialogs/DialogOverlay.h"

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/SceneManager.h"
#include "engine/UI/UiImage.h"
#include "game/frontend/ChildLookup.h"
#include "game/frontend/dialogs/DialogController.h"

namespace game {

void DialogOverlay::Awake() { overlay = FindPart<engine::UiImage>(GetEntity(), "", "DialogOverlay"); }

void DialogOverlay::Start() {
  // Looked up in Start because the controller registers itself in its Awake.
  auto* controller = DialogController::instance.Get();
  if (!controller) {
    engine::Log::Error("DialogOverlay on '" + GetEntity().Name() + "': no DialogController to follow");
    return;
  }
  auto self = engine::MakeRef(this);
  // Builds both callbacks; each holds a reference it checks when called, so a report after the
  // overlay is gone does nothing.
  auto turn = [self](bool on) {
    return [self, on] {
      if (auto* o = self.Get()) o->SetOverlayOn(on);
    };
  };
  opened_ = controller->onDialogsOpened.Subscribe(turn(true));
  closed_ = controller->onDialogsClosed.Subscribe(turn(false));
}

void DialogOverlay::OnEnable() {
  auto self = engine::MakeRef(this);
  sceneLoaded_ = engine::SceneManager::SubscribeSceneLoaded([self](const std::string&) {
    if (auto* o = self.Get()) o->SetOverlayOn(false);
  });
}

void DialogOverlay::OnDisable() { sceneLoaded_.Reset(); }

void DialogOverlay::OnDestroy() {
  opened_.Reset();
  closed_.Reset();
}

void DialogOverlay::SetOverlayOn(bool on) {
  if (auto* image = overlay.Get()) image->SetEnabled(on);
}

}  // namespace game
