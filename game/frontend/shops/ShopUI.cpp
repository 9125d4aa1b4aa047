#include "game/frontend/shops/ShopUI.h"

#include "game/frontend/AdManager.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/sound/SoundManager.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"

namespace game {

using Zorbel::SDK::Ads::ZorbelSupport;

namespace {

template <class T>
engine::Ref<T> Child(engine::Entity& root, const char* name) {
  auto* child = root.FindChild(name);
  return engine::MakeRef(child ? child->GetComponent<T>() : nullptr);
}

engine::Ref<engine::Entity> ChildEntity(engine::Entity& root, const char* name) {
  auto* child = root.FindChild(name);
  return child ? child->MakeRef() : engine::Ref<engine::Entity>();
}

}  // namespace

void ShopUI::Awake() {
  UIBase::Awake();
  auto& root = GetEntity();
  freeDiamondRewardButton = Child<engine::Button>(root, "FreeDiamondButton");
  tapjoyRewardButton = Child<engine::Button>(root, "TapjoyButton");
  fyberRewardButton = Child<engine::Button>(root, "FyberButton");
  countDownHub = ChildEntity(root, "ShopCountDownHub");
  countDownText = Child<engine::Label>(root, "ShopCountDownText");
  tapjoyObject = ChildEntity(root, "TapjoyOffer");
  fyberObject = ChildEntity(root, "FyberOffer");
  if (auto* b = freeDiamondRewardButton.Get()) b->AddClickListener([this] { StartRoutine([this] { return OnFreeRewardButtonClicked(); }); });
  if (auto* b = tapjoyRewardButton.Get()) b->AddClickListener([this] { StartRoutine([this] { return OnTapjoyButtonClicked(); }); });
  if (auto* b = fyberRewardButton.Get()) b->AddClickListener([this] { StartRoutine([this] { return OnFyberRewardButtonClicked(); }); });
  timeCountDown = std::make_unique<AdCountDown>(countDownHub.Get(), freeDiamondRewardButton.Get(), countDownText.Get(),
                                                "shopGemRewardCD");
}

void ShopUI::OnDestroy() {
  if (timeCountDown) timeCountDown->StopAdCountDown();
  timeCountDown.reset();
}

engine::Task<> ShopUI::Open() {
  if (timeCountDown) timeCountDown->UpdateAdCountDown().Forget();
  if (auto* e = tapjoyObject.Get()) e->SetActive(ZorbelSupport::IsHasTapJoy());
  if (auto* e = fyberObject.Get()) e->SetActive(ZorbelSupport::fyberOfferWall.isHas());
  return UIBase::Open();
}

engine::Task<> ShopUI::OnFreeRewardButtonClicked() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  auto shop = engine::MakeRef(this);
  // No diamonds are credited here: the back-end grants them with the confirmed reward.
  auto handler = [shop] {
    engine::RunAsync([shop]() -> engine::Task<> {
      (void)co_await CurrencyManager::ReloadAccount();
      if (auto* self = shop.Get(); self && self->timeCountDown) self->timeCountDown->UpdateAdCountDown().Forget();
    }).Forget();
  };
  co_await AdManager::Instance().ShowVideoRewardInShopAsync(handler, "shopGemRewardCD");
}

engine::Task<> ShopUI::OnTapjoyButtonClicked() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  co_await AdManager::Instance().ShowTapJoyAsync(nullptr);
}

engine::Task<> ShopUI::OnFyberRewardButtonClicked() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  co_await AdManager::Instance().ShowFyberAsync(nullptr);
}

}  // namespace game
