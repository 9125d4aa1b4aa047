#pragma once
#include "sdk/Ads/IZorbelAds.h"

// Installed until the ad adapter exists: shows succeed at once, nothing reaches
// the back-end and no cooldown changes.
class ZorbelAdsNull : public IZorbelAds {
 public:
  bool IsLoadBanner() const override { return isLoadBanner_; }
  void SetIsLoadBanner(bool value) override { isLoadBanner_ = value; }
  bool IsBannerDisplay() const override { return isBannerDisplay_; }
  void SetIsBannerDisplay(bool value) override { isBannerDisplay_ = value; }
  void Init() override {}
  engine::Task<Result> ShowVideoRewardAsync(Position position, std::string rewardAdCDType, std::string placement) override;
  void ShowBanner(BannerPosition, std::string) override {}
  void HideBanner() override {}
  engine::Task<bool> ShowInterstitialAdAsync(std::string placement) override;
  engine::Task<Result> ShowRewardIntersitialAsync() override;
  bool IsRewardedVideoAvailable() override { return false; }
  // Throws std::logic_error: app-open ads are asked for only once the adapter is installed.
  void ShowOpenAppAD() override;

  Action OnShowPopUpReadyToZorbel() const override { return onShowPopUp_; }
  void SetOnShowPopUpReadyToZorbel(Action value) override { onShowPopUp_ = std::move(value); }
  Action OnClosePopUpReadyToZorbel() const override { return onClosePopUp_; }
  void SetOnClosePopUpReadyToZorbel(Action value) override { onClosePopUp_ = std::move(value); }
  Action OnStartShowingRewardInterstitial() const override { return onStartShowing_; }
  void SetOnStartShowingRewardInterstitial(Action value) override { onStartShowing_ = std::move(value); }
  StatusAction OnReceiveInterstitialRewardAdStatus() const override { return onReceiveStatus_; }
  void SetOnReceiveInterstitialRewardAdStatus(StatusAction value) override { onReceiveStatus_ = std::move(value); }

 private:
  bool isLoadBanner_ = false;
  bool isBannerDisplay_ = false;
  Action onShowPopUp_;
  Action onClosePopUp_;
  Action onStartShowing_;
  StatusAction onReceiveStatus_;
};
