/*
 * Drives the loading screen from art warm-up to the closing fade. DecodeArtAhead walks the
 * template description before the entity exists, and Awake decodes again from the images actually
 * built. Initialize then shows the screen without a fade, SetProgressBar moves the bar, and Close
 * uncovers the scene below before handing over to the fade in UIBase. The canvas's covering flag
 * has to follow visibility, so both Close and ResetState clear it.
 */
#include "game/frontend/popups/LoadingUI.h"

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Render/Sprite.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/Templates.h"
#include "engine/Tweens/Tweens.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/UiImage.h"
#include "game/frontend/ChildLookup.h"

namespace game {

namespace {

// The sprites of the images in a template description, its nested templates included.
void CollectImageSprites(const nlohmann::json& node, std::vector<std::string>& art) {
  if (!node.is_object()) return;
  if (auto nested = node.find("template"); nested != node.end() && nested->is_string() &&
                                           engine::Templates::Has(nested->get<std::string>())) {
    // A node can stand for another template as well as hold components and children of its own, so
    // this recursion adds to the same list and the walk then goes on with the node itself.
    CollectImageSprites(engine::Templates::Description(nested->get<std::string>()), art);
  }
  if (auto components = node.find("components"); components != node.end() && components->is_array()) {
    for (const auto& component : *components) {
      if (component.is_object() && component.value("type", "") == "Image" && component.contains("sprite") &&
          component["sprite"].is_string()) {
        art.push_back(component["sprite"].get<std::string>());
      }
    }
  }
  if (auto children = node.find("children"); children != node.end() && children->is_array()) {
    for (const auto& child : *children) CollectImageSprites(child, art);
  }
}

}  // namespace

void LoadingUI::DecodeArtAhead(const std::string& name) {
  if (!engine::Templates::Has(name)) return;
  std::vector<std::string> art;
  CollectImageSprites(engine::Templates::Description(name), art);
  engine::Sprites::DecodeInBackground(art);
}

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
  // This method is not a coroutine, so the flag is cleared within the call itself, before the fade
  // starts lowering the alpha.
  SetCoversScreen(false);
  return UIBase::Close();
}

void LoadingUI::ResetState() {
  // UIBase::Awake reaches this override through the virtual call, so the screen starts hidden and
  // not covering until Initialize runs.
  UIBase::ResetState();
  SetCoversScreen(false);
}

void LoadingUI::SetCoversScreen(bool covers) {
  if (auto* canvas = GetEntity().GetComponentInParent<engine::Canvas>()) canvas->SetCoversScreen(covers);
}

engine::Task<> LoadingUI::SetProgressBar(float value, float time) {
  // The reference is copied into the coroutine and the tween's callbacks, which therefore do not
  // touch this popup after the wait begins. Without a bar the task ends at once instead of lasting
  // `time` seconds.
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
