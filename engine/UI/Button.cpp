/*
 * Turns pointer events into press state, a tint on one graphic and click callbacks. The pointer
 * handlers set the flags and call ApplyTint, which picks the colour from them and from
 * IsInteractable; LateUpdate repeats it, so a change in a canvas group above shows without an
 * event. The target graphic is looked up on first need and then held in target_.
 */
#include "engine/UI/Button.h"

#include <utility>

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"

namespace engine {

bool Button::IsInteractable() const { return interactable_ && CanvasGroup::EffectiveInteractable(GetEntity()); }

Graphic* Button::TargetGraphic() const {
  if (!targetResolved_) {
    // Set before the search, so a failed lookup is neither repeated nor logged again every frame.
    targetResolved_ = true;
    Graphic* found = nullptr;
    if (targetName_.empty()) {
      found = GetEntity().GetComponent<Graphic>();
    } else if (Entity* e = GetEntity().FindChild(targetName_)) {
      found = e->GetComponent<Graphic>();
    }
    if (!found && !targetName_.empty()) Log::Warning("button " + GetEntity().Name() + ": no graphic named " + targetName_);
    target_ = MakeRef(found);
  }
  return target_.Get();
}

void Button::SetTargetGraphic(Graphic* graphic) {
  // The old graphic goes back to white, or it would keep the last pressed or disabled colour.
  if (auto* old = target_.Get()) old->SetTint(Color::White());
  target_ = MakeRef(graphic);
  targetResolved_ = true;
  ApplyTint();
}

void Button::ApplyTint() {
  auto* target = TargetGraphic();
  if (!target) return;
  if (!IsInteractable()) {
    target->SetTint(disabledColor_);
  } else {
    target->SetTint(IsPressed() ? pressedColor_ : normalColor_);
  }
}

void Button::OnDisable() {
  pressed_ = over_ = armed_ = false;
  if (auto* target = target_.Get()) target->SetTint(Color::White());
}

void Button::OnPointerDown(const PointerEvent&) {
  armed_ = IsInteractable();
  pressed_ = over_ = armed_;
  ApplyTint();
}

void Button::OnPointerExit(const PointerEvent&) {
  over_ = false;
  ApplyTint();
}

void Button::OnPointerEnter(const PointerEvent&) {
  // Coming back during a press restores the pressed tint, as pressed_ outlives an exit.
  over_ = true;
  ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
  // armed_ stays set here, since OnPointerClick still has to read it.
  pressed_ = over_ = false;
  ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) {
  // A press that began while the button was not interactable never clicks.
  bool armed = std::exchange(armed_, false);
  if (!armed || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "Button");
  reader.Read("interactable", interactable_);
  reader.Read("normalColor", normalColor_);
  reader.Read("pressedColor", pressedColor_);
  reader.Read("disabledColor", disabledColor_);
  reader.Read("targetGraphic", targetName_);
  targetResolved_ = false;
}

}  // namespace engine
