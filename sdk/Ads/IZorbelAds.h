#pragma once
#include <string>

#include "sdk/Ads/RewardAdsPosition.h"
#include "sdk/Ads/ZorbelResutlAds.h"
#include "sdk/Modules/ZorbelAction.h"
#include "engine/Tasks/Task.h"

// The one door to the advertising network. Every show task completes exactly
// once and always with a value: false, or a record whose isSuccess is clear,
// stands for every failure.
class IZorbelAds {
 public:
  using Position = Zorbel::SDK::Ads::RewardAdsPosition;
  using BannerPosition = Zorbel::SDK::Ads::ZorbelBannerPosition;
  using Result = Zorbel::SDK::Ads::ZorbelResutlAds;
  using Action = Zorbel::SDK::Ads::ZorbelAction<>;
  using StatusAction = Zorbel::SDK::Ads::ZorbelAction<bool>;

  virtual ~IZorbelAds() = default;

  virtual bool IsLoadBanner() const = 0;
  virtual void SetIsLoadBanner(bool value) = 0;
  virtual bool IsBannerDisplay() const = 0;
  virtual void SetIsBannerDisplay(bool value) = 0;
  // Prepares the network from the current account's keys; runs after every successful log-in.
  virtual void Init() = 0;
  virtual engine::Task<Result> ShowVideoRewardAsync(Position position, std::string rewardAdCDType, std::string placement) = 0;
  virtual void ShowBanner(BannerPosition position, std::string placement) = 0;
  virtual void HideBanner() = 0;
  virtual engine::Task<bool> ShowInterstitialAdAsync(std::string placement) = 0;
  virtual engine::Task<Result> ShowRewardIntersitialAsync() = 0;
  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowOpenAppAD() = 0;

  // Plain stored callbacks of the idle rewarded-interstitial offer.
  virtual Action OnShowPopUpReadyToZorbel() const = 0;
  virtual void SetOnShowPopUpReadyToZorbel(Action value) = 0;
  virtual Action OnClosePopUpReadyToZorbel() const = 0;
  virtual void SetOnClosePopUpReadyToZorbel(Action value) = 0;
  virtual Action OnStartShowingRewardInterstitial() const = 0;
  virtual void SetOnStartShowingRewardInterstitial(Action value) = 0;
  virtual StatusAction OnReceiveInterstitialRewardAdStatus() const = 0;
  virtual void SetOnReceiveInterstitialRewardAdStatus(StatusAction value) = 0;
};
