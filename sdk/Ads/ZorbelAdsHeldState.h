#pragma once
#include "sdk/Ads/IZorbelAds.h"

// The members of the ad door that are plain stored values (banner flags and
// the idle offer's callbacks), kept once for the null object and the adapters.
class ZorbelAdsHeldState : public IZorbelAds {
 public:
  bool IsLoadBanner() const final { return isLoadBanner_; }
  void SetIsLoadBanner(bool value) final { isLoadBanner_ = value; }
  bool IsBannerDisplay() const final { return isBannerDisplay_; }
  void SetIsBannerDisplay(bool value) final { isBannerDisplay_ = value; }

  Action OnShowPopUpReadyToZorbel() const final { return onShowPopUp_; }
  void SetOnShowPopUpReadyToZorbel(Action value) final { onShowPopUp_ = std::move(value); }
  Action OnClosePopUpReadyToZorbel() const final { return onClosePopUp_; }
  void SetOnClosePopUpReadyToZorbel(Action value) final { onClosePopUp_ = std::move(value); }
  Action OnStartShowingRewardInterstitial() const final { return onStartShowing_; }
  void SetOnStartShowingRewardInterstitial(Action value) final { onStartShowing_ = std::move(value); }
  StatusAction OnReceiveInterstitialRewardAdStatus() const final { return onReceiveStatus_; }
  void SetOnReceiveInterstitialRewardAdStatus(StatusAction value) final { onReceiveStatus_ = std::move(value); }

 private:
  bool isLoadBanner_ = false;
  bool isBannerDisplay_ = false;
  Action onShowPopUp_;
  Action onClosePopUp_;
  Action onStartShowing_;
  StatusAction onReceiveStatus_;
};
