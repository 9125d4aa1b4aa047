/*
 * Backs a screen of manual SDK operations and logs outcomes as plain text. Operations that must
 * await the SDK are handed to `operations_` under their own name, which is also the name
 * `IsRunning` takes; the others call straight through. The one piece of state passed between
 * operations is `adResutl`: `ShowVideo` fills it and `ReceivedReward` claims from it. The account
 * is fetched again on each press, so log in before using the operations that need one.
 */
#include "sdk/TestScreens/TestAdsMode.h"

#include "engine/Core/Log.h"
#include "sdk/GoogleAdMob/ZorbelAdmobNativeAd.h"
#include "sdk/Modules/AdvertiseIdManager.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace Zorbel::SDK::Ads::GoogleAdsMob {

using engine::Log;

std::string DataManager::ToString() const {
  return "name = " + name + ", coin = " + std::to_string(coin) + ", exp = " + std::to_string(exp) +
         ", level = " + std::to_string(level);
}

void TestAdsMode::Login() {
  operations_.Start(*this, "Login", []() -> engine::Task<> {
    auto result = co_await ZorbelLoginSupport::LoginAsync();
    Log::Info(result.isSuccess ? "Đăng nhập thành công" : "Đăng nhập thất bại");
  });
}

void TestAdsMode::ShowVideo() {
  operations_.Start(*this, "ShowVideo", [this]() -> engine::Task<> {
    auto result = co_await ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal, "", "");
    if (result.isSuccess) {
      // Stored only on success, so a failed show leaves the previous result, and any reward in it,
      // in place.
      adResutl = std::move(result);
    } else {
      Log::Info("Không có phần thưởng");
    }
  });
}

void TestAdsMode::ShowUser() {
  auto* user = ZorbelLoginSupport::User();
  Log::Info(user ? user->ToString() : "No user");
}

void TestAdsMode::ReceivedReward() {
  // No flow of the SDK fills a result's reward, so there is normally nothing to claim.
  if (!adResutl.reward) {
    Log::Info("No reward to claim: no rewarded video on this screen has brought one");
    return;
  }
  // The reward is copied into the routine, so a later `ShowVideo` that overwrites `adResutl` can't
  // change it mid-claim. `mutable` lets `ReceivedAsync` be called on that copy as a non-const
  // object.
  operations_.Start(*this, "ReceivedReward", [reward = *adResutl.reward]() mutable -> engine::Task<> {
    auto result = co_await reward.ReceivedAsync();
    // An empty result counts as a failed claim, the same as one that reports no success.
    Log::Info(result && result->isSuccess ? "Nhận thưởng thành công!" : "Nhận thưởng thất bại!");
  });
}

void TestAdsMode::GetData() {
  auto* user = ZorbelLoginSupport::User();
  if (!user) {
    Log::Info("No user");
    return;
  }
  (void)user->GetData();
}

void TestAdsMode::SetData() {
  auto* user = ZorbelLoginSupport::User();
  if (!user) {
    Log::Info("No user");
    return;
  }
  user->SetGameData("mmmmmmmmmm");
  Log::Info("Save Data Success");
}

void TestAdsMode::GetAdsId() {
  if (!AdvertiseIdManager::Instance()) {
    Log::Info("No advertising-id component is loaded");
    return;
  }
  operations_.Start(*this, "GetAdsId", []() -> engine::Task<> {
    // Looked up again instead of captured, so the routine doesn't depend on the pointer tested
    // before it was started.
    auto* manager = AdvertiseIdManager::Instance();
    if (!manager) co_return;
    auto id = co_await manager->GetAdvertisingIdForAndroid();
    Log::Info(id ? *id : "No advertising id");
  });
}

void TestAdsMode::ShowToken() {
  // Never the token itself: it would end up in logs and screenshots.
  Log::Info(ZorbelHttpSupport::Token().empty() ? "No bearer token is held" : "A bearer token is held");
}

void TestAdsMode::ShowBanner() { ZorbelSupport::ShowBanner(ZorbelBannerPosition::TOP, "Banner"); }

void TestAdsMode::HideBanner() { ZorbelSupport::HideBanner(); }

void TestAdsMode::ShowInterstitial() {
  operations_.Start(*this, "ShowInterstitial", []() -> engine::Task<> {
    bool shown = co_await ZorbelSupport::ShowInterstitialAdAsync("");
    Log::Info(shown ? "ShowInterstitial success" : "ShowInterstitial fail");
  });
}

void TestAdsMode::ShowNativeAd() {
  auto* view = zorbelAdmobNative.Get();
  // Without a view there is nothing to request from, so the press ends with a log line.
  if (!view) {
    Log::Info("No native ad view is set on this screen");
    return;
  }
  view->RequestNativeAd();
}

}  // namespace Zorbel::SDK::Ads::GoogleAdsMob
