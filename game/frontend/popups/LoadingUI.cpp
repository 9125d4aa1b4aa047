#include "game/frontend/popups/LoadingUI.h"

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Tweens/Tweens.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/UiImage.h"
#include "game/frontend/ChildLookup.h"

namespace game {

void LoadingUI::LoadFields(const nlohmann::json& fields) {
  UIBase::LoadFields(fields);
  engine::FieldReader(fields, "LoadingUI").Read("loadingSlideImage", slideName_);
}

void LoadingUI::Awake() {
  UIBase::Awake();
  loadingSlideImage = FindPart<engine::UiImage>(GetEntity(), slideName_, "LoadingUI");
}

void LoadingUI::Initialize() {
  if (auto* group = canvasGroup.Get()) {
    group->SetAlpha(1.f);
    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);
  }
  if (auto* bar = loadingSlideImage.Get()) bar->SetFillAmount(0.f);
}

engine::Task<> LoadingUI::SetProgressBar(float value, float time) {
  auto bar = loadingSlideImage;
  if (!bar) co_return;
  auto tween = engine::Tweens::To<float>(
      bar->Life(), [bar] { return bar ? bar->FillAmount() : 0.f; },
      [bar](float amount) {
        if (auto* image = bar.Get()) image->SetFillAmount(amount);
      },
      value, {.duration = time});
  co_await tween.AwaitCompletion();
}

}  // namespace game
