/*
 * Gives popups their shared start step and fade. Awake finds the canvas group, hides the popup and
 * connects the close button; Open and Close both run through Fade, which switches input and
 * isShow_ at once and then moves the alpha.
 */
#include "game/frontend/popups/UIBase.h"

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Tweens/Tweens.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/ChildLookup.h"

namespace game {

void UIBase::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "UIBase");
  reader.Read("id", id_);
  reader.Read("closeButton", closeButtonName_);
  reader.Read("canvasGroup", canvasGroupName_);
  reader.Read("ignoreTimeScaled", ignoreTimeScaled);
}

void UIBase::Awake() {
  auto* own = &GetEntity();
  if (!canvasGroup) canvasGroup = FindPart<engine::CanvasGroup>(*own, canvasGroupName_, "UIBase");
  // The group must be found first: ResetState skips a missing group, which would leave the popup
  // visible.
  ResetState();
  if (!closeButton && !closeButtonName_.empty()) closeButton = FindPart<engine::Button>(*own, closeButtonName_, "UIBase");
  if (auto* button = closeButton.Get()) {
    auto self = engine::MakeRef(this);
    button->AddClickListener([self] {
      if (auto* popup = self.Get()) popup->Close().Forget();
    });
  }
}

void UIBase::ResetState() {
  if (auto* group = canvasGroup.Get()) {
    group->SetAlpha(0.f);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
  }
}

engine::Task<> UIBase::Open() { return Fade(true); }
engine::Task<> UIBase::Close() { return Fade(false); }

engine::Task<> UIBase::Fade(bool show) {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  // Set before the wait, so during a fade isShow() already tells where the popup is heading.
  isShow_ = show;
  auto group = canvasGroup;
  if (auto* g = group.Get()) {
    // Input changes at the start of the fade, so a popup that is closing takes no more clicks
    // while still visible.
    g->SetInteractable(show);
    g->SetBlocksRaycasts(show);
    auto tween = engine::Tweens::To<float>(
        g->Life(), [group] { return group ? group->Alpha() : 0.f; },
        [group](float alpha) {
          if (auto* target = group.Get()) target->SetAlpha(alpha);
        },
        show ? 1.f : 0.f,
        {.duration = FadeSeconds, .clock = ignoreTimeScaled ? engine::Clock::Real : engine::Clock::Game});
    auto self = engine::MakeRef(this);
    co_await tween.AwaitCompletion();
    // The popup may be destroyed during the wait; the members below may be read only while it
    // still exists. Without a canvas group there is no wait and the callback runs straight away.
    if (!self) co_return;
  }
  if (show && OnShowComplete) OnShowComplete();
  if (!show && OnHideComplete) OnHideComplete();
}

}  // namespace game
