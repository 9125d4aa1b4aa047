/*
 * Stands in for the ad network with answers taken from two flags, and records what the game asked
 * for. A reward or interstitial show is recorded at its start, waits a frame, then reads its flag,
 * so a test can still change the outcome during that frame. Banner calls do nothing, and handlers
 * passed to the setters are dropped.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/Tasks/Scheduler.h"
#include "sdk/Ads/IZorbelAds.h"

namespace game::testing {

// An ad network whose answers the test sets; each show ends one frame later.
class ScriptedAds : public IZorbelAds {
 public:
  bool rewardConfirmed = false;
  bool interstitialShown = false;
  // Runs when a reward is confirmed, before the show completes (the back-end's grant).
  std::function<void()> onConfirmedReward;
  struct Call {
    Position position;
    std::string cooldownType;
  };
  std::vector<Call> rewardCalls;
  int interstitialCalls = 0;

  bool IsLoadBanner() const override { return false; }
  void SetIsLoadBanner(bool) override {}
  bool IsBannerDisplay() const override { return false; }
  void SetIsBannerDisplay(bool) override {}
  void Init() override {}
  engine::Task<Result> ShowVideoRewardAsync(Position position, std::string type, std::string) override {
    rewardCalls.push_back({position, type});
    co_await engine::NextFrame();
    // The grant runs before the result is returned, so a caller that reloads the account after the
    // show already finds the reward there.
    if (rewardConfirmed && onConfirmedReward) onConfirmedReward();
    co_return Result{rewardConfirmed, std::nullopt};
  }
  void ShowBanner(BannerPosition, std::string) override {}
  void HideBanner() override {}
  engine::Task<bool> ShowInterstitialAdAsync(std::string) override {
    ++interstitialCalls;
    co_await engine::NextFrame();
    co_return interstitialShown;
  }
  // Completes with a default Result, without waiting a frame and without being counted.
  engine::Task<Result> ShowRewardIntersitialAsync() override { co_return Result{}; }
  // Shares the flag with the show's outcome: while rewardConfirmed is false, the game is also told
  // that no video is available.
  bool IsRewardedVideoAvailable() override { return rewardConfirmed; }
  void ShowOpenAppAD() override {}
  Action OnShowPopUpReadyToZorbel() const override { return {}; }
  void SetOnShowPopUpReadyToZorbel(Action) override {}
  Action OnClosePopUpReadyToZorbel() const override { return {}; }
  void SetOnClosePopUpReadyToZorbel(Action) override {}
  Action OnStartShowingRewardInterstitial() const override { return {}; }
  void SetOnStartShowingRewardInterstitial(Action) override {}
  StatusAction OnReceiveInterstitialRewardAdStatus() const override { return {}; }
  void SetOnReceiveInterstitialRewardAdStatus(StatusAction) override {}
};

}  // namespace game::testing
