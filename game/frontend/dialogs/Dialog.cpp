/*
 * Runs a dialog from opening to destruction. LoadFields stores part names, Awake turns them into
 * references, Show triggers the opening animation and Close the hiding one. Closing reports twice:
 * onDialogClosed as soon as Close is accepted, and onDialogCompleteClosed just before the object
 * is destroyed. The isShowing_ flag ties these together, since Close acts only after a Show that
 * found the animator idle.
 */
#include "game/frontend/dialogs/Dialog.h"

#include <nlohmann/json.hpp>

#include "engine/App/Input.h"
#include "engine/Render/Animator.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/World.h"
#include "engine/UI/Label.h"
#include "game/frontend/ChildLookup.h"
#include "game/frontend/toasts/Timer.h"

namespace game {

void Dialog::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "Dialog");
  reader.Read("anim", animName_);
  reader.Read("hidingAnimation", hidingAnimation);
  reader.Read("title", titleName_);
  reader.Read("message", messageName_);
  reader.ReadEnum("dialogType", dialogType,
                  {{"QuitGame", DialogType::QuitGame},
                   {"Pause", DialogType::Pause},
                   {"Settings", DialogType::Settings},
                   {"YesNo", DialogType::YesNo},
                   {"Ok", DialogType::Ok},
                   {"Shop", DialogType::Shop},
                   {"Win", DialogType::Win},
                   {"RateGame", DialogType::RateGame}});
  reader.Read("enableAd", enableAd);
  reader.Read("enableEscape", enableEscape);
}

void Dialog::Awake() {
  auto& own = GetEntity();
  // References set before Awake are kept; the names loaded from the fields only fill the empty
  // ones.
  if (!anim) {
    anim = animName_.empty() ? engine::MakeRef(own.GetComponent<engine::Animator>())
                             : FindPart<engine::Animator>(own, animName_, "Dialog");
  }
  if (!title && !titleName_.empty()) title = FindPart<engine::Label>(own, titleName_, "Dialog");
  if (!message && !messageName_.empty()) message = FindPart<engine::Label>(own, messageName_, "Dialog");
}

// The list and the subscription are both this dialog's, so `this` outlives the callback.
void Dialog::Start() {
  completeClosedListener_ = onDialogCompleteClosed.Subscribe([this] { OnDialogCompleteClosed(); });
}

void Dialog::Update() {
  // The back key goes through Close, so it has no effect on a dialog that is not showing.
  if (enableEscape && engine::Input::GetKeyDown(engine::Key::Back)) Close();
}

bool Dialog::IsIdle() {
  auto* animator = anim.Get();
  lastState_ = animator ? animator->CurrentState() : std::string();
  return animator && lastState_ == IdleState;
}

void Dialog::Show() {
  GetEntity().SetActive(true);
  // A show asked for while another state plays only switches the object on; nothing is triggered
  // or reported.
  if (!anim || !IsIdle()) return;
  isShowing_ = true;
  anim->SetTrigger("show");
  onDialogOpened.Invoke(*this);
}

void Dialog::Close() {
  if (!isShowing_) return;
  // Cleared before any listener runs, so a second Close, from a listener or the back key during
  // the hiding clip, returns at once and FinalClose is not scheduled twice.
  isShowing_ = false;
  const bool animated = anim && IsIdle() && !hidingAnimation.empty();
  if (animated) {
    anim->SetTrigger("hide");
    // The delay is the clip's length, so the object is destroyed about when the hiding animation
    // ends.
    Timer::Schedule(*this, anim->ClipLength(hidingAnimation), [this] { FinalClose(); });
  }
  onDialogClosed.Invoke(*this);
  // Closing at once still leaves the dialog alive through its closed report,
  // as the hiding clip does.
  if (!animated) FinalClose();
}

void Dialog::FinalClose() {
  // Listeners run while the object still exists; Destroy comes after them.
  onDialogCompleteClosed.Invoke();
  GetWorld().Destroy(GetEntity());
}

void Dialog::Hide() {
  GetEntity().SetActive(false);
  isShowing_ = false;
}

void Dialog::OnDialogCompleteClosed() { completeClosedListener_.Reset(); }

}  // namespace game
