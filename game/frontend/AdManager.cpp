#include "game/frontend/AdManager.h"

#include "game/frontend/CurrencyManager.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace game {

using namespace Zorbel::SDK::Ads;

engine::Task<bool> AdManager::BeginWrappedCall() {
  ToastHelper::ShowMessageStoppingGame("Please Wait!");
  bool connected = false;
  if (auto* http = ZorbelHttpSupport::Instance()) connected = co_await http->CheckInternetConnection();
  if (!connected) {
    ToastHelper::HideMessageStoppingGame();
    ToastHelper::ShowLostInternetConnection();
  }
  co_return connected;
}

engine::Task<bool> AdManager::ShowVideoRewardAsync(Callback successCallback, Callback failCallback,
                                                   std::string adRewardType) {
  if (!co_await BeginWrappedCall()) co_return false;
  auto result = co_await ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal, adRewardType, "");
  ToastHelper::HideMessageStoppingGame();
  if (result.isSuccess) {
    if (successCallback) successCallback();
    co_return true;
  }
  if (failCallback) failCallback();
  ToastHelper::ShowTempMessage("No Ads Available");
  co_return false;
}

engine::Task<> AdManager::ShowVideoRewardInShopAsync(Callback successCallback, std::string adRewardType) {
  if (!co_await BeginWrappedCall()) co_return;
  auto result = co_await ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Shop, adRewardType, "");
  ToastHelper::HideMessageStoppingGame();
  if (!result.isSuccess) {
    ToastHelper::ShowTempMessage("No Ads Available");
    co_return;
  }
  if (successCallback) successCallback();
  const bool reloaded = co_await CurrencyManager::ReloadAccount();
  auto* user = ZorbelSupport::GetUser();
  if (reloaded && user) {
    CurrencyManager::Instance().UpdateDiamond(user->Money());
  } else {
    ToastHelper::ShowLostInternetConnection();
  }
}

engine::Task<> AdManager::ShowOfferWall(engine::Task<bool> (*show)(), Callback successCallback) {
  if (!co_await BeginWrappedCall()) co_return;
  const bool shown = co_await show();
  ToastHelper::HideMessageStoppingGame();
  if (shown) {
    if (successCallback) successCallback();
  } else {
    ToastHelper::ShowLostInternetConnection();
  }
}

namespace {
engine::Task<bool> ShowTapJoyWall() { return ZorbelSupport::ShowTapJoyAsync(); }
engine::Task<bool> ShowFyberWall() { return ZorbelSupport::fyberOfferWall.ShowAsync(); }
}  // namespace

engine::Task<> AdManager::ShowTapJoyAsync(Callback successCallback) {
  return ShowOfferWall(&ShowTapJoyWall, std::move(successCallback));
}

engine::Task<> AdManager::ShowFyberAsync(Callback successCallback) {
  return ShowOfferWall(&ShowFyberWall, std::move(successCallback));
}

bool AdManager::HoldsNoAdsRight() {
  auto* user = ZorbelSupport::GetUser();
  return user && user->BuyNoAds();
}

engine::Task<bool> AdManager::ShowInstertitialAdAsync() {
  if (HoldsNoAdsRight()) co_return false;
  co_return co_await ZorbelSupport::ShowInterstitialAdAsync("");
}

}  // namespace game
