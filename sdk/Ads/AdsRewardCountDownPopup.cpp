/*
 * Shows a single popup per engine that offers a reward when its countdown reaches zero. Open
 * reuses the live popup or builds one from the preferred template, then calls Show; LoadFields
 * stores entity paths that Awake turns into buttons, label and animator. While open, Update clamps
 * and displays CountDownTime without lowering it, and LateUpdate grants the reward and closes at
 * zero. The static isShowing flag has to follow the live popup, since Open does nothing while it
 * is true.
 */
#include "sdk/Ads/AdsRewardCountDownPopup.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Core/JsonFile.h"
#include "engine/Core/Settings.h"
#include "engine/Render/Animator.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Label.h"
#include "engine/UI/UiComponents.h"
#include "engine/UI/UiTree.h"

namespace Zorbel::SDK::Ads {

namespace {
engine::Ref<AdsRewardCountDownPopup>& Current() {
  static engine::PerEngine<engine::Ref<AdsRewardCountDownPopup>> instance;
  return *instance;
}

// The popup templates in the order Open prefers them: lowest `_priority` first, ties in file order.
std::vector<nlohmann::json> Templates() {
  auto path = engine::GameDataFolder() / "sdk" / "popups" / "AdsRewardCountDownPopup.json";
  // No file means no templates, and Open then returns without showing anything.
  if (!std::filesystem::exists(path)) return {};
  auto data = engine::ReadJsonFile(path);
  std::vector<nlohmann::json> found;
  for (auto& description : data.value("templates", nlohmann::json::array())) found.push_back(description);
  // A template without the component, or without the field, ranks as 999. Priorities 5, none, 5
  // therefore sort to the two fives in file order, then the one with none.
  auto priority = [](const nlohmann::json& description) {
    for (auto& component : description.value("components", nlohmann::json::array())) {
      if (component.value("type", "") == "AdsRewardCountDownPopup") return component.value("_priority", 999);
    }
    return 999;
  };
  std::stable_sort(found.begin(), found.end(),
                   [&](const auto& a, const auto& b) { return priority(a) < priority(b); });
  return found;
}
}  // namespace

AdsRewardCountDownPopup* AdsRewardCountDownPopup::Instance() { return Current().Get(); }

void AdsRewardCountDownPopup::Open() {
  if (isShowing) return;
  if (!Current()) {
    // The template names its components by type, so the types must be registered before Build
    // reads it.
    engine::RegisterUiComponents();
    engine::ComponentRegistry::Register<AdsRewardCountDownPopup>("AdsRewardCountDownPopup");
    auto templates = Templates();
    if (templates.empty()) return;
    auto& entity = engine::Templates::Build(templates.front());
    Current() = engine::MakeRef(entity.GetComponent<AdsRewardCountDownPopup>());
  }
  if (auto* popup = Current().Get()) popup->Show();
}

// Awake resolves these paths, so the fields have to be loaded before it runs.
void AdsRewardCountDownPopup::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "AdsRewardCountDownPopup");
  reader.Read("_priority", _priority);
  reader.Read("closeButton", closeButtonPath_);
  reader.Read("cancelButton", cancelButtonPath_);
  reader.Read("getButton", getButtonPath_);
  reader.Read("countDownText", countDownTextPath_);
  reader.Read("animator", animatorPath_);
}

engine::Entity* AdsRewardCountDownPopup::Find(const std::string& path) const {
  return path.empty() ? nullptr : engine::detail::FindByPath(GetEntity(), path);
}

void AdsRewardCountDownPopup::Awake() {
  // Only one popup may live: a duplicate destroys itself before it subscribes to buttons or
  // touches isShowing. No live popup yet also passes, as Open stores the reference only after
  // Build.
  if (auto* live = Current().Get(); live && live != this) {
    GetWorld().Destroy(GetEntity());
    return;
  }
  isShowing = false;
  GetWorld().DontDestroyOnLoad(GetEntity());
  for (const auto* path : {&closeButtonPath_, &cancelButtonPath_}) {
    if (auto* entity = Find(*path)) {
      if (auto* button = entity->GetComponent<engine::Button>()) clicks_.push_back(button->SubscribeClick([this] { Close(); }));
    }
  }
  if (auto* entity = Find(getButtonPath_)) {
    if (auto* button = entity->GetComponent<engine::Button>()) clicks_.push_back(button->SubscribeClick([this] { GetButtonClicked(); }));
  }
  if (auto* entity = Find(countDownTextPath_)) _countDownText = engine::MakeRef(entity->GetComponent<engine::Label>());
  // Unlike the other paths, an empty one here means the popup's own entity.
  if (auto* entity = animatorPath_.empty() ? &GetEntity() : Find(animatorPath_)) {
    _animator = engine::MakeRef(entity->GetComponent<engine::Animator>());
  }
}

void AdsRewardCountDownPopup::OnDestroy() {
  // A duplicate being destroyed must not clear the flag of the popup that stays.
  if (Current().Get() == this) isShowing = false;
}

void AdsRewardCountDownPopup::SetRaycasting(bool enabled) {
  if (!_raycaster) _raycaster = engine::MakeRef(GetEntity().GetComponent<engine::CanvasRaycaster>());
  if (auto* raycaster = _raycaster.Get()) raycaster->SetEnabled(enabled);
}

void AdsRewardCountDownPopup::Show() {
  _isOpen = true;
  isShowing = true;
  SetRaycasting(true);
  GetEntity().SetActive(true);
  if (auto* animator = _animator.Get()) animator->SetTrigger(_open);
  OnOpen();
}

// OnClose comes last, so its handlers already find the popup marked as closed.
void AdsRewardCountDownPopup::Close() {
  _isOpen = false;
  isShowing = false;
  SetRaycasting(false);
  if (auto* animator = _animator.Get()) animator->SetTrigger(_close);
  GetEntity().SetActive(false);
  OnClose();
}

// Grants the reward without waiting for the countdown. Here the popup closes first, while
// LateUpdate grants first and closes after.
void AdsRewardCountDownPopup::GetButtonClicked() {
  Close();
  OnGetReward();
}

void AdsRewardCountDownPopup::Update() {
  if (!_isOpen) return;
  // Without the clamp a value such as -0.7 would be shown as -1.
  if (CountDownTime < 0.f) CountDownTime = 0.f;
  // A whole number, rounded to the nearest.
  if (auto* label = _countDownText.Get()) label->SetText(std::to_string(std::lround(CountDownTime)));
}

void AdsRewardCountDownPopup::LateUpdate() {
  // Close clears _isOpen, so the reward is granted once per showing. A popup opened with
  // CountDownTime at 0 grants and closes on its first LateUpdate.
  if (!_isOpen || CountDownTime > 0.f) return;
  OnGetReward();
  Close();
}

}  // namespace Zorbel::SDK::Ads
