/*
 * Runs the strip as one slot shared by two kinds of message. The temporary one is a coroutine that
 * fades in while sliding, fades out and resets the strip; the blocking one appears at once and
 * stays until hidden. Both claim the slot through isShowing_ and draw a new generation number.
 * Hiding raises that number too, so a coroutine that resumes late sees its message is over and
 * leaves the strip alone.
 */
#include "game/frontend/toasts/ToastMessage.h"

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Tweens/Tweens.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "game/frontend/ChildLookup.h"

namespace game {
namespace {

template <class T>
engine::Ref<T> Part(engine::Entity& own, const std::string& name) {
  return FindPart<T>(own, name, "ToastMessage");
}

}  // namespace

void ToastMessage::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "ToastMessage");
  reader.Read("canvasGroup", names_.canvasGroup);
  reader.Read("bottomPositionY", bottomPositionY);
  reader.Read("topPositionY", topPositionY);
  reader.Read("rectTransform", names_.rectTransform);
  reader.Read("information", names_.information);
}

void ToastMessage::Awake() {
  canvasGroup = Part<engine::CanvasGroup>(GetEntity(), names_.canvasGroup);
  rectTransform = Part<engine::RectTransform>(GetEntity(), names_.rectTransform);
  information = Part<engine::Label>(GetEntity(), names_.information);
  // Uses the parts just found and the resting height from LoadFields, so the fields must be loaded
  // before waking.
  Rest();
}

// Hidden at the bottom, letting every tap through.
void ToastMessage::Rest() {
  if (auto* group = canvasGroup.Get()) {
    group->SetAlpha(0.f);
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
  }
  if (auto* rect = rectTransform.Get()) rect->SetAnchoredPosition({0.f, bottomPositionY});
}

engine::Task<> ToastMessage::ShowMessage(std::string message) {
  if (isShowing_) co_return;
  auto group = canvasGroup;
  auto rect = rectTransform;
  // Tested before the flag is raised; leaving after that would make the strip refuse messages
  // until HideMessageStoppingGame.
  if (!group || !rect) co_return;
  isShowing_ = true;
  const int generation = ++generation_;
  group->SetBlocksRaycasts(false);
  group->SetInteractable(false);
  if (auto* label = information.Get()) label->SetText(message);

  auto alpha = [group] { return group ? group->Alpha() : 0.f; };
  auto setAlpha = [group](float a) {
    if (auto* g = group.Get()) g->SetAlpha(a);
  };
  // The fade in (0.2 s) runs beside the slide (0.6 s) and only the slide is awaited, so the fade
  // out begins at 0.6 s and ends at 0.8 s.
  toastTweens_[0] = engine::Tweens::To<float>(group->Life(), alpha, setAlpha, 1.f, {.duration = 0.2f});
  auto move = toastTweens_[1] = engine::Tweens::To<float>(
      rect->Life(), [rect] { return rect ? rect->AnchoredPosition().y : 0.f; },
      [rect](float y) {
        if (auto* r = rect.Get()) r->SetAnchoredPosition({0.f, y});
      },
      topPositionY, {.duration = 0.6f});
  auto self = engine::MakeRef(this);
  co_await move.AwaitCompletion();
  // Hidden early: the strip was reset and may hold a newer message by now.
  if (!self || !group || generation != generation_) co_return;
  auto fade = toastTweens_[2] = engine::Tweens::To<float>(group->Life(), alpha, setAlpha, 0.f, {.duration = 0.2f});
  co_await fade.AwaitCompletion();
  // The second wait needs the same test: a toast that was cut short would otherwise blank the
  // label and clear the flag under a newer message.
  if (!self || generation != generation_) co_return;
  if (auto* label = information.Get()) label->SetText("");
  // The strip is fully faded by now, so the jump back down is not seen.
  if (auto* r = rectTransform.Get()) r->SetAnchoredPosition({0.f, bottomPositionY});
  isShowing_ = false;
}

int ToastMessage::ShowMessageStoppingGame(const std::string& message) {
  if (isShowing_) return 0;
  isShowing_ = true;
  isBlocking_ = true;
  // The counter starts at 0 and is raised before use, so the first message gets 1 and 0 is left to
  // mean refused.
  const int generation = ++generation_;
  if (auto* group = canvasGroup.Get()) {
    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);
    group->SetAlpha(1.f);
  }
  if (auto* label = information.Get()) label->SetText(message);
  if (auto* rect = rectTransform.Get()) rect->SetAnchoredPosition({0.f, topPositionY});
  return generation;
}

// Ends either kind. If toast 4 is cut short, the counter goes to 5 and the next message gets 6, so
// the old coroutine, still holding 4, matches neither.
void ToastMessage::HideMessageStoppingGame() {
  isShowing_ = false;
  isBlocking_ = false;
  // A toast cut short must not go on fading or moving whatever shows next.
  ++generation_;
  for (auto& tween : toastTweens_) tween.Kill();
  Rest();
  if (auto* label = information.Get()) label->SetText("");
}

}  // namespace game
