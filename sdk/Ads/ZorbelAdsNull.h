#pragma once
#include "sdk/Ads/ZorbelAdsHeldState.h"

// Installed until the ad adapter exists: shows succeed at once, nothing reaches
// the back-end and no cooldown changes.
class ZorbelAdsNull : public ZorbelAdsHeldState {
 public:
  void Init() override {}
  engine::Task<Result> ShowVideoRewardAsync(Position position, std::string rewardAdCDType, std::string placement) override;
  void ShowBanner(BannerPosition, std::string) override {}
  void HideBanner() override {}
  engine::Task<bool> ShowInterstitialAdAsync(std::string placement) override;
  engine::Task<Result> ShowRewardIntersitialAsync() override;
  bool IsRewardedVideoAvailable() override { return false; }
  // Throws std::logic_error: app-open ads are asked for only once the adapter is installed.
  void ShowOpenAppAD() override;
};
