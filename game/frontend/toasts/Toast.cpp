/*
 * Shows messages one after another through a chain of delayed calls. A request joins the queue; if
 * the panel is free, the oldest entry is shown and its hiding scheduled, and the end of hiding
 * starts the next one. The flag isShowing_ stays up from showing to the end of hiding, which keeps
 * two chains from overlapping.
 */
#include "game/frontend/toasts/Toast.h"

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Render/Animator.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "game/frontend/toasts/Timer.h"
#include "game/frontend/ChildLookup.h"

namespace game {
void Toast::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "Toast");
  reader.Read("backgroundTransform", backgroundName_);
  reader.Read("messageTransform", messageName_);
}

void Toast::Awake() {
  instance = engine::MakeRef(this);
  backgroundTransform = FindPart<engine::RectTransform>(GetEntity(), backgroundName_, "Toast");
  messageTransform = FindPart<engine::RectTransform>(GetEntity(), messageName_, "Toast");
  SetEnabled(false);
}

void Toast::SetEnabled(bool enabled) {
  // Only the children are switched; the object itself stays active, so the callback given to Timer
  // can still run.
  for (auto* child : GetEntity().Children()) child->SetActive(enabled);
}

void Toast::SetMessage(const std::string& msg) {
  auto* holder = messageTransform ? &messageTransform->GetEntity() : nullptr;
  auto* label = holder ? holder->GetComponent<engine::Label>() : nullptr;
  if (!label) return;
  label->SetText(msg);
  auto text = engine::MakeRef(label);
  auto background = backgroundTransform;
  Timer::Schedule(*this, 0.f, [text, background] {
    auto* l = text.Get();
    auto* b = background.Get();
    // A text 200 wide gives a background 230 wide; the height is kept.
    if (l && b) b->SetSize({l->PreferredWidth() + 30.f, b->Size().y});
  });
}

void Toast::ShowMessage(const std::string& msg, float time) {
  queue_.emplace_back(msg, time);
  ShowOldestToast();
}

void Toast::ShowOldestToast() {
  if (queue_.empty() || isShowing_) return;
  AToast next = std::move(queue_.front());
  queue_.pop_front();
  Show(next);
}

void Toast::Show(const AToast& aToast) {
  SetMessage(aToast.msg);
  SetEnabled(true);
  if (auto* animator = GetEntity().GetComponent<engine::Animator>()) animator->SetBool("show", true);
  // A message with a time of 2 frees the panel after 3 s: 2 s on screen, then HideSeconds of
  // hiding.
  Invoke([this] { Hide(); }, aToast.time);
  isShowing_ = true;
}

void Toast::Hide() {
  if (auto* animator = GetEntity().GetComponent<engine::Animator>()) animator->SetBool("show", false);
  Invoke([this] { CompleteHiding(); }, HideSeconds);
}

void Toast::CompleteHiding() {
  SetEnabled(false);
  // Must be cleared before the queue is asked, or ShowOldestToast returns at once and waiting
  // messages stay stuck until the next request.
  isShowing_ = false;
  ShowOldestToast();
}

}  // namespace game
