#pragma once
#include <functional>
#include <string>

#include "engine/Scene/Component.h"
#include "sdk/Ads/ZorbelAdsHeldState.h"

// The network-independent half of an ad adapter: turns the adapter's
// callback-style show hooks into tasks, announces every rewarded show to the
// back-end, polls the back-end until it confirms the reward (the client's word
// credits nothing), merges the cooldowns the confirmation carries and reloads
// the account when the application regains focus. Adapters override the
// network-facing hooks, whose bodies here are empty.
//
// Show contract of the hooks: each call of a show hook ends in exactly one
// callback of its pair, at once or from the network's events; the first one
// decides and later ones have no effect.
class ZorbelAdsBase : public engine::Component, public ZorbelAdsHeldState {
 public:
  using Callback = std::function<void()>;

  void Init() override {}
  bool IsRewardedVideoAvailable() override { return false; }
  void ShowOpenAppAD() override {}
  void ShowBanner(BannerPosition, std::string) override {}
  void HideBanner() override {}
  engine::Task<bool> ShowInterstitialAdAsync(std::string placement) override;
  engine::Task<Result> ShowVideoRewardAsync(Position position, std::string rewardAdCDType, std::string placement) override;
  // Show hooks of the three full-screen kinds.
  virtual void ShowInterstitialAd(std::string /*placement*/) {}
  virtual void ShowRewardAds(std::string /*placement*/) {}
  virtual void ShowRewardIntersitialAds() {}

  engine::Task<Result> ShowRewardIntersitialAsync() final;
  // Flow A: shows an interstitial; true once it was shown and closed.
  engine::Task<bool> ShowInterstitialAdAync(std::string placement);
  // Flow B: announce, show, and poll the back-end until it confirms the reward.
  engine::Task<Result> ShowRewardAdsAsync(Position position, std::string rewardAdCDType, std::string placement);

  // The callback pairs a flow sets just before it calls the kind's show hook.
  Callback InterstitialOnAdSuccess, InterstitialOnAdFailed;
  Callback RewardedOnAdSuccess, RewardedOnAdFailed;
  Callback RewardedIntersitialOnAdSuccess, RewardedIntersitialOnAdFailed;
  // Game time of the last account reload on focus.
  float lastLoadTime = 0.f;

  // Runs one callback of a pair and clears both, so later events of the same
  // show invoke nothing; an unset callback does nothing.
  static void InvokeOnce(Callback& invoked, Callback& other);

 protected:
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;
};
