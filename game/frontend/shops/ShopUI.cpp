/*
 * Connects the currency shop's three reward buttons to AdManager and keeps the free reward's
 * countdown up to date. Awake finds the parts and creates the countdown, each opening refreshes it
 * along with the offer walls' visibility, and a finished free ad reloads the account and refreshes
 * the countdown again.
 */
#include "game/frontend/shops/ShopUI.h"

#include "game/frontend/AdManager.h"
#include "game/frontend/ChildLookup.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/sound/SoundManager.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"

namespace game {

using Zorbel::SDK::Ads::ZorbelSupport;

void ShopUI::Awake() {
  UIBase::Awake();
  auto& root = GetEntity();
  freeDiamondRewardButton = FindPart<engine::Button>(root, "FreeDiamondButton", "ShopUI");
  tapjoyRewardButton = FindPart<engine::Button>(root, "TapjoyButton", "ShopUI");
  fyberRewardButton = FindPart<engine::Button>(root, "FyberButton", "ShopUI");
  countDownHub = FindPartObject(root, "ShopCountDownHub", "ShopUI");
  countDownText = FindPart<engine::Label>(root, "ShopCountDownText", "ShopUI");
  tapjoyObject = FindPartObject(root, "TapjoyOffer", "ShopUI");
  fyberObject = FindPartObject(root, "FyberOffer", "ShopUI");
  if (auto* b = freeDiamondRewardButton.Get()) clicks_.push_back(b->SubscribeClick([this] { StartRoutine([this] { return OnFreeRewardButtonClicked(); }); }));
  if (auto* b = tapjoyRewardButton.Get()) clicks_.push_back(b->SubscribeClick([this] { StartRoutine([this] { return OnTapjoyButtonClicked(); }); }));
  if (auto* b = fyberRewardButton.Get()) clicks_.push_back(b->SubscribeClick([this] { StartRoutine([this] { return OnFyberRewardButtonClicked(); }); }));
  // The countdown is given the parts found above, so it must be created after the lookups. Its key
  // must stay equal to the one passed to ShowVideoRewardInShopAsync.
  timeCountDown = std::make_unique<AdCountDown>(countDownHub.Get(), freeDiamondRewardButton.Get(), countDownText.Get(),
                                                "shopGemRewardCD");
}

void ShopUI::OnDestroy() {
  timeCountDown.reset();  // its destructor stops a running loop
}

// This is a plain function that returns the base class's task, so the refresh happens at the call
// itself, before the returned task is awaited.
engine::Task<> ShopUI::Open() {
  if (timeCountDown) timeCountDown->UpdateAdCountDown().Forget();
  if (auto* e = tapjoyObject.Get()) e->SetActive(ZorbelSupport::IsHasTapJoy());
  if (auto* e = fyberObject.Get()) e->SetActive(ZorbelSupport::fyberOfferWall.isHas());
  return UIBase::Open();
}

engine::Task<> ShopUI::OnFreeRewardButtonClicked() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  // The handler holds a reference instead of this, because the popup may be destroyed before the
  // ad reports back.
  auto shop = engine::MakeRef(this);
  // No diamonds are credited here: the back-end grants them with the confirmed reward.
  auto handler = [shop] {
    engine::RunAsync([shop]() -> engine::Task<> {
      (void)co_await CurrencyManager::ReloadAccount();
      // The popup is looked up only after the reload, since it can disappear during that wait; the
      // account is reloaded either way.
      if (auto* self = shop.Get(); self && self->timeCountDown) self->timeCountDown->UpdateAdCountDown().Forget();
    }).Forget();
  };
  co_await AdManager::Instance().ShowVideoRewardInShopAsync(handler, "shopGemRewardCD");
}

// No handler is passed, so unlike the free ad this starts no account reload from here.
engine::Task<> ShopUI::OnTapjoyButtonClicked() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  co_await AdManager::Instance().ShowTapJoyAsync(nullptr);
}

engine::Task<> ShopUI::OnFyberRewardButtonClicked() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  co_await AdManager::Instance().ShowFyberAsync(nullptr);
}

}  // namespace game
