/*
 * Puts rewarded advertisements and offer walls behind one skeleton and turns their outcomes into
 * callbacks, popups and results. From BehindWaitMessage an empty optional means no connection,
 * with the popup already shown, so callers simply return; a value carries the SDK's own success or
 * failure, which the caller reports. Interstitials bypass the skeleton and check the no-ads right
 * instead.
 */
#include "game/frontend/AdManager.h"

#include <optional>

#include "game/frontend/CurrencyManager.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace game {

using namespace Zorbel::SDK::Ads;

namespace {

// The skeleton of every wrapped call: "Please Wait!" while the connectivity
// probe and then `call` run. Without a connection the message comes down, the
// lost-connection popup opens and the result is none; `call` never starts.
template <class T>
engine::Task<std::optional<T>> BehindWaitMessage(std::function<engine::Task<T>()> call) {
  {
    // The inner block destroys the guard before the popup below opens; leaving by co_return or an
    // exception destroys it too.
    WaitMessageGuard wait;
    bool connected = false;
    // Without an HTTP instance `connected` stays false and the call is treated as offline.
    if (auto* http = ZorbelHttpSupport::Instance()) connected = co_await http->CheckInternetConnection();
    if (connected) co_return co_await call();
  }
  ToastHelper::ShowLostInternetConnection();
  co_return std::nullopt;
}

engine::Task<ZorbelResutlAds> ShowVideoReward(RewardAdsPosition position, const std::string& adRewardType) {
  return ZorbelSupport::ShowVideoRewardAsync(position, adRewardType, "");
}

}  // namespace

engine::Task<bool> AdManager::ShowVideoRewardAsync(Callback successCallback, Callback failCallback,
                                                   std::string adRewardType) {
  // Capturing by reference works because adRewardType is a by-value parameter: it lives in this
  // coroutine's frame, which stays suspended until the await ends.
  auto result = co_await BehindWaitMessage<ZorbelResutlAds>(
      [&adRewardType] { return ShowVideoReward(RewardAdsPosition::Normal, adRewardType); });
  // Offline, neither callback runs; failCallback is only for an advertisement that was tried and
  // failed.
  if (!result) co_return false;
  if (result->isSuccess) {
    if (successCallback) successCallback();
    co_return true;
  }
  if (failCallback) failCallback();
  ToastHelper::ShowTempMessage("No Ads Available");
  co_return false;
}

engine::Task<> AdManager::ShowVideoRewardInShopAsync(Callback successCallback, std::string adRewardType) {
  auto result = co_await BehindWaitMessage<ZorbelResutlAds>(
      [&adRewardType] { return ShowVideoReward(RewardAdsPosition::Shop, adRewardType); });
  if (!result) co_return;
  if (!result->isSuccess) {
    ToastHelper::ShowTempMessage("No Ads Available");
    co_return;
  }
  // Runs before the account is reloaded, so the callback must not count on the new diamond
  // balance. A failed reload afterwards shows the popup but does not undo the callback.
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
  // An optional of bool has two kinds of no: `!shown` is a lost connection, `!*shown` a wall that
  // reported false. Testing `shown` alone would take that false for success.
  auto shown = co_await BehindWaitMessage<bool>(show);
  if (!shown) co_return;
  if (*shown) {
    if (successCallback) successCallback();
  } else {
    ToastHelper::ShowLostInternetConnection();
  }
}

namespace {
// ShowOfferWall takes a plain function pointer, which cannot carry an object, so the member call
// on fyberOfferWall needs a free function around it.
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
  // Callers cannot tell this false from one returned by the SDK call.
  if (HoldsNoAdsRight()) co_return false;
  co_return co_await ZorbelSupport::ShowInterstitialAdAsync("");
}

}  // namespace game
