#include "game/frontend/popups/LoadingUI.h"

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Render/Sprite.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Tweens/Tweens.h"
#include "engine/UI/Canvas.h"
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
  // The first frame shows this screen: its art is decoded side by side while
  // the scene finishes loading, not one picture after another as it is drawn.
  std::vector<std::string> art;
  for (auto* image : GetEntity().GetComponentsInChildren<engine::UiImage>()) art.push_back(image->SpriteName());
  engine::Sprites::DecodeInBackground(art);
}

void LoadingUI::Initialize() {
  if (auto* group = canvasGroup.Get()) {
    group->SetAlpha(1.f);
    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);
  }
  if (auto* bar = loadingSlideImage.Get()) bar->SetFillAmount(0.f);
  SetCoversScreen(true);
}

// What lies under the screen shows again from the first frame of the fade.
engine::Task<> LoadingUI::Close() {
  SetCoversScreen(false);
  return UIBase::Close();
}

void LoadingUI::ResetState() {
  UIBase::ResetState();
  SetCoversScreen(false);
}

void LoadingUI::SetCoversScreen(bool covers) {
  if (auto* canvas = GetEntity().GetComponentInParent<engine::Canvas>()) canvas->SetCoversScreen(covers);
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
