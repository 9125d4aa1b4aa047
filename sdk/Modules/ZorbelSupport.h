#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/App/PerEngine.h"
#include "sdk/Ads/IZorbelAds.h"
#include "sdk/Analytics/ZorbelAnalytics.h"
#include "sdk/Fyber/Scripts/FyberOfferWall.h"
#include "sdk/Networld/ZorbelResultRequest.h"
#include "engine/Tasks/Task.h"

namespace engine {
class UiImage;
}

namespace Zorbel::SDK::Ads {

class ZorbelUser;

// The SDK's one door for the game: log-in, account, ads, cooldowns and
// connectivity. No member throws across it: a target's error is logged and the
// member answers its failure value (a failed record, false, nothing done).
class ZorbelSupport {
 public:
  // The analytics object every SDK part logs through. Stateless, so one for the process.
  static inline ::Zorbel::SDK::Ads::Analytics::ZorbelAnalytics Analytics{};
  // The app-id offer wall the game calls directly. Stateless, so one for the process.
  static inline FyberOfferWall fyberOfferWall{};
  // Part of the public surface; nothing reads or writes it.
  static inline engine::PerEngine<ZorbelBannerPosition> bannerPosition{};

  // Registers the SDK's start-up hooks; call before the first scene loads.
  static void RegisterLoadHooks();

  static engine::Task<ZorbelResultRequest> LoginAsync();
  static engine::Task<std::optional<ZorbelResultRequest>> RefreshUserAsync();
  // The current account, or null when no log-in attempt has created one.
  static ZorbelUser* GetUser();
  static bool IsLoggeds();
  // Initialises the installed ad object; runs after every successful log-in.
  static void Init();
  // Seconds left for a cooldown type such as "gameplayCD": 0 without an
  // account, -1 when the account's table lacks the key.
  static int GetAdCountDownInfo(const std::string& type);

  static engine::Task<ZorbelResutlAds> ShowVideoRewardAsync(RewardAdsPosition position, std::string rewardAdCDType,
                                                            std::string placement);
  static engine::Task<ZorbelResutlAds> ShowRewardIntersitialAsync();
  static engine::Task<bool> ShowInterstitialAdAsync(std::string placement);
  static void ShowBanner(ZorbelBannerPosition position, std::string placement);
  static void HideBanner();
  static void ShowOpenAppAd();
  static bool IsRewardedVideoAvailable();
  static bool IsLoadBanner();
  static bool IsBannerDisplay();
  static void RegisterORewardInterstitialAdEvent(IZorbelAds::Action showPopUp, IZorbelAds::Action closePopup,
                                                 IZorbelAds::Action ShowingAd, IZorbelAds::StatusAction receiveAdRewardStatus);
  static void UnRegisterORewardInterstitialAdEvent(IZorbelAds::Action showPopUp, IZorbelAds::Action closePopup,
                                                   IZorbelAds::Action ShowingAd, IZorbelAds::StatusAction receiveAdRewardStatus);

  // The ad adapter's own native request, filling one picture; nothing without the adapter.
  static void RequestNativeAd(engine::UiImage* image);
  // Holds the idle rewarded-interstitial offer back while `hold` answers true: the game's own
  // screens (a popup, the loading screen) count as activity.
  static void SetIdleOfferHold(std::function<bool()> hold);
  static bool IsHasTapJoy();
  // The placement offer wall's adapter: Init without waiting for it, and one show.
  // Without the adapter's object (its start-up hook has not run) nothing starts and the show is false.
  static void InitTapJoy();
  static engine::Task<bool> ShowTapJoyAsync();
  static bool IsHasAds();
  // Connectivity as the HTTP component's watcher last saw it; false without the component.
  static bool IsInternetConnected();
  static std::function<void()> onInternetConnected();
  static void SetOnInternetConnected(std::function<void()> callback);
  static std::function<void()> onInternetDisconnected();
  static void SetOnInternetDisconnected(std::function<void()> callback);

  // The installed ad object: the null object until an adapter installs itself.
  static IZorbelAds& Ads();
  // An adapter installs itself here; null puts the null object back.
  static void SetAds(IZorbelAds* ads);

  // SDK-internal: wires the HTTP layer to the log-in, the token check and the
  // offline server. Idempotent; every entry point calls it.
  static void Initialise();
};

}  // namespace Zorbel::SDK::Ads
