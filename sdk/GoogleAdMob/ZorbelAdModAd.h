#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/App/PerEngine.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "sdk/Ads/ZorbelAdsBase.h"

namespace engine {
class UiImage;
}

namespace Zorbel::SDK::Ads::GoogleAdsMob {

// The ad adapter: every format of the mobile ad network behind the façade.
// It installs itself as the façade's ad object once the first scene has
// loaded, takes its unit ids and timings from the account's key record,
// keeps each full-screen format loaded with a reload pass every 5 unscaled
// seconds, places the banner, shows the full-screen formats (saving and
// restoring the engine's time scale around them), reports rewarded revenue to
// analytics and shows an app-open ad when the player comes back.
class ZorbelAdModAd : public ZorbelAdsBase {
 public:
  using Ad = std::shared_ptr<platform::FullScreenAd>;
  using Clock = std::chrono::system_clock;

  static ZorbelAdModAd* Instance();
  // Set once the network has reported that its initialisation is complete.
  static inline engine::PerEngine<bool> IsInstall{false};
  // Where the current banner was loaded; 0 until the first banner load.
  static inline engine::PerEngine<ZorbelBannerPosition> bannerPosition{static_cast<ZorbelBannerPosition>(0)};

  // Creates the persistent "Zorbel Ad Mod" object with the adapter and puts it
  // behind the façade; run after the first scene has loaded, and a no-op once the adapter exists.
  static void InitializeOnLoad();
  // Registers InitializeOnLoad with the scene manager; call before the first scene loads.
  static void RegisterLoadHook();

  void Init() override;
  // The adapter's own native request: one picture, filled when the ad has loaded.
  void RequestNativeAd(engine::UiImage* image);
  // One step of the idle offer, run once a frame by its loop; true when the connectivity check is
  // due (the loop then awaits it). Public for the benchmark of its cost.
  bool ShowRewardInterstitialAdWhenIdle();
  // Holds the idle offer back while it answers true (the game: a popup or the loading screen is up).
  static inline engine::PerEngine<std::function<bool()>> idleOfferHold;
  bool IsRewardedVideoAvailable() override;
  void ShowOpenAppAD() override;
  void ShowBanner(ZorbelBannerPosition position, std::string placement) override;
  void HideBanner() override;
  void ShowInterstitialAd(std::string placement) override;
  void ShowRewardAds(std::string placement) override;
  void ShowRewardIntersitialAds() override;

  void LoadInterstitialAd();
  void LoadRewardedAd();
  void LoadAppOpenAd();
  void LoadRewardedInterstitialAd();
  void LoadBannerAd(platform::AdPosition adPosition);
  void DestroyBannerAd();
  void InterstitialEvent(const Ad& ad);
  void RewardedAdEvents(const Ad& ad);
  bool CanShowOpenAppAds() const { return appOpenAd && appOpenAd->CanShowAd(); }
  bool IsAppOpenAdAvailable() const { return appOpenAd != nullptr; }
  // A full-screen ad of this adapter is up (or its show is under way). Read every frame by the idle
  // offer, so the four show flags are read here directly rather than through the format table.
  bool IsFullScreenShowing() const {
    return onInstertialAdOpened || onRewardAdOpened || onInstertialRewardAdOpened || onAppOpenAdOpened;
  }

  std::string bannerId = platform::AdNetwork::TestUnitId(platform::AdFormat::Banner);
  std::string interId = platform::AdNetwork::TestUnitId(platform::AdFormat::Interstitial);
  std::string rewardedId = platform::AdNetwork::TestUnitId(platform::AdFormat::Rewarded);
  std::string nativeId = platform::AdNetwork::TestUnitId(platform::AdFormat::Native);
  std::string openAppId = platform::AdNetwork::TestUnitId(platform::AdFormat::AppOpen);
  std::string instertialRewardAd = platform::AdNetwork::TestUnitId(platform::AdFormat::RewardedInterstitial);
  bool isInit = false;
  int minimumAppOpenCountDown = 5;
  std::shared_ptr<platform::BannerView> bannerView;
  Ad interstitialAd;
  Ad rewardedAd;
  std::shared_ptr<platform::NativeAd> nativeAd;
  engine::Ref<engine::UiImage> img;
  Ad appOpenAd;
  float currentRemainingIdleTimeUnitlAdOpen = 30.f;
  bool closingOpenAppAd = false;
  bool closingInstertialRewardAd = false;
  bool closingInstertialAd = false;
  bool closingRewardAd = false;
  bool onInstertialAdOpened = false;
  bool onRewardAdOpened = false;
  bool onInstertialRewardAdOpened = false;
  bool onAppOpenAdOpened = false;
  float maxIdleTime = 30.f;
  bool canShowRewardInstertial = false;
  bool isPopupRewardInterstitialOpen = false;
  float _timeCur = 5.f;
  int countDownThreshold = 0;
  float _timeReloadAds = 5.f;
  bool isCheckingInternetConnection = false;
  platform::AppState currentAppState = platform::AppState::Foreground;
  float cachedTimeScale = 0.f;
  // Optional notifications; nothing in the SDK sets them.
  Callback InterstitialOnAdImpressionRecorded, InterstitialOnAdClicked, InterstitialOnAdFullScreenContentOpened,
      InterstitialOnAdFullScreenContentClosed;
  Callback RewardedAdOnAdImpressionRecorded, RewardedAdOnAdClicked, RewardedAdOnAdFullScreenContentOpened,
      RewardedAdOnAdFullScreenContentClosed;
  Clock::time_point minimizedAppTime = Clock::time_point::min();
  Ad _rewardedInterstitialAd;

  // The local clock that app-open spacing reads; tests replace it.
  std::function<Clock::time_point()> localClock = [] { return Clock::now(); };

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The four full-screen formats share one shape: a table in the .cpp says what differs between them.
  void LoadFullScreen(platform::AdFormat format);
  void RegisterEventHandlers(const Ad& ad, platform::AdFormat format);
  void ShowFullScreen(platform::AdFormat format, std::function<void(const platform::AdReward&)> onReward = {});
  void ListenToBannerEvents();
  void OnAppStateChanged(platform::AppState state);
  void SaveTimeScale();
  void RestoreTimeScale();
  void ReportRevenue(const platform::AdValue& value, const std::string& adType);
  void ReloadPass();
  platform::ServerSideVerificationOptions VerificationOptions() const;
  engine::Task<> InitialiseNetwork();
  // The idle rewarded-interstitial offer: one step a frame, the connectivity check before its popup.
  engine::Task<> RunRewardAdLoop();
  engine::Task<> CheckInternetToShowRewardAdsCountDown();
  void SubscribePopupHandlers();
  ZorbelAction<> popupOpened_, popupClosed_, popupGetReward_;
  bool idleLoopStarted_ = false;

  engine::Subscription appStateSubscription_;
};

}  // namespace Zorbel::SDK::Ads::GoogleAdsMob
