#include "sdk/GoogleAdMob/ZorbelAdModAd.h"

#include <cstdio>

#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/UI/UiImage.h"
#include "platform/Device/DeviceInfo.h"
#include "sdk/Ads/AdsRewardCountDownPopup.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace Zorbel::SDK::Ads::GoogleAdsMob {

namespace {

using platform::AdFormat;
using platform::AdNetwork;

// The keyword every interstitial, rewarded-interstitial and banner request carries.
constexpr const char* RequestKeyword = "casual-arcade-game";

engine::Ref<ZorbelAdModAd>& Current() {
  static engine::Ref<ZorbelAdModAd> instance;
  return instance;
}

platform::AdRequest Request(bool withKeyword) {
  platform::AdRequest request;
  if (withKeyword) request.keywords.push_back(RequestKeyword);
  return request;
}

std::string ErrorText(const std::optional<platform::AdError>& error) { return error ? error->ToString() : ""; }

std::string PaidText(const char* what, const platform::AdValue& value) {
  return std::string(what) + " paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".";
}

platform::AdPosition Map(ZorbelBannerPosition position) {
  switch (position) {
    case ZorbelBannerPosition::TOP: return platform::AdPosition::Top;
    case ZorbelBannerPosition::BOTTOM: return platform::AdPosition::Bottom;
    case ZorbelBannerPosition::TOP_LEFT: return platform::AdPosition::TopLeft;
    case ZorbelBannerPosition::TOP_RIGHT: return platform::AdPosition::TopRight;
    case ZorbelBannerPosition::BOTTOM_LEFT: return platform::AdPosition::BottomLeft;
    case ZorbelBannerPosition::BOTTOM_RIGHT: return platform::AdPosition::BottomRight;
    case ZorbelBannerPosition::CENTER: return platform::AdPosition::Center;
  }
  return platform::AdPosition::Bottom;
}

// A load that was still out at the next pass is asked for again, so two ads of one format can
// arrive. The first one stays (it may be on screen already); a later one is destroyed, not kept.
bool Accept(const ZorbelAdModAd::Ad& held, const ZorbelAdModAd::Ad& arrived, const char* what) {
  if (!held) return true;
  engine::Log::Info(std::string(what) + " ad arrived while one is held; the later one is destroyed");
  arrived->Destroy();
  return false;
}

// Runs `body` on the adapter if it is still alive when a network callback arrives.
template <class Body>
auto OnAdapter(engine::Ref<ZorbelAdModAd> adapter, Body body) {
  return [adapter, body](auto&&... args) {
    if (auto* self = adapter.Get()) body(*self, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace

ZorbelAdModAd* ZorbelAdModAd::Instance() { return Current().Get(); }

void ZorbelAdModAd::InitializeOnLoad() {
  if (Instance()) return;
  auto& world = engine::World::Get();
  auto& entity = world.CreateEntity("Zorbel Ad Mod");
  world.DontDestroyOnLoad(entity);
  auto& adapter = entity.AddComponent<ZorbelAdModAd>();
  ZorbelSupport::SetAds(&adapter);
  ZorbelLoginSupport::adMode = AdMode::Admob;
  if (ZorbelConfig::Instance().isDebugMode) ZorbelCore::CreateDebugConsole();
}

void ZorbelAdModAd::RegisterLoadHook() {
  engine::SceneManager::AddAfterFirstSceneLoadHook(&ZorbelAdModAd::InitializeOnLoad);
}

void ZorbelAdModAd::Awake() {
  Current() = engine::MakeRef(this);
  engine::Entity* root = &GetEntity();
  while (root->Parent()) root = root->Parent();
  GetWorld().DontDestroyOnLoad(*root);
  appStateSubscription_ = AdNetwork::SubscribeAppState(
      OnAdapter(engine::MakeRef(this), [](ZorbelAdModAd& self, platform::AppState state) { self.OnAppStateChanged(state); }));
  currentAppState = platform::AppState::Foreground;
}

void ZorbelAdModAd::OnDestroy() {
  appStateSubscription_.Reset();
  AdsRewardCountDownPopup::OnOpen -= popupOpened_;
  AdsRewardCountDownPopup::OnClose -= popupClosed_;
  AdsRewardCountDownPopup::OnGetReward -= popupGetReward_;
  if (&ZorbelSupport::Ads() == static_cast<IZorbelAds*>(this)) ZorbelSupport::SetAds(nullptr);
  if (Current().Get() == this) {
    Current().Reset();
    // The network this adapter started goes with its engine; the next adapter starts it again.
    IsInstall = false;
  }
  ZorbelAdsBase::OnDestroy();
}

void ZorbelAdModAd::Start() {
  StartRoutine([this] { return InitialiseNetwork(); });
}

engine::Task<> ZorbelAdModAd::InitialiseNetwork() {
  // The network starts with the first successful log-in; events always reach us on the main thread.
  auto loggedIn = [] { return ZorbelSupport::IsLoggeds(); };
  if (!loggedIn()) {
    auto awaiter = engine::WaitUntil(loggedIn);
    co_await awaiter;
  }
  AdNetwork::Initialize(OnAdapter(engine::MakeRef(this), [](ZorbelAdModAd& self) {
    engine::Log::Info("Ads Initialised !!");
    IsInstall = true;
    if (self.idleLoopStarted_) return;
    self.idleLoopStarted_ = true;
    self.StartRoutine([&self] { return self.RunRewardAdLoop(); });
  }));
}

void ZorbelAdModAd::Init() {
  auto* user = ZorbelLoginSupport::User();
  if (!user || !user->adMob) {
    engine::Log::Error("ZorbelAdModAd.Init: the account has no adMob key record; no ads will load");
    return;
  }
  const auto& keys = *user->adMob;
  bannerId = keys.bannerId.value_or("");
  interId = keys.interId.value_or("");
  rewardedId = keys.rewardedId.value_or("");
  nativeId = keys.nativeId.value_or("");
  openAppId = keys.openId.value_or("");
  minimumAppOpenCountDown = keys.minimumAdCountdown;
  maxIdleTime = static_cast<float>(keys.rewardedInterstitialWaiting);
  countDownThreshold = keys.rewardedInterstitialCountdown;
  instertialRewardAd = keys.rewardedInterstitialKey.value_or("");

  cachedTimeScale = 1.f;
  isPopupRewardInterstitialOpen = false;
  currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
  canShowRewardInstertial = maxIdleTime != 0.f;
  SubscribePopupHandlers();
  isInit = true;
}

void ZorbelAdModAd::SubscribePopupHandlers() {
  if (popupOpened_.Empty()) {
    auto self = engine::MakeRef(this);
    popupOpened_ = ZorbelAction<>::Function(OnAdapter(self, [](ZorbelAdModAd& a) {
      a.OnShowPopUpReadyToZorbel()();
      a.isPopupRewardInterstitialOpen = true;
    }));
    popupClosed_ = ZorbelAction<>::Function(OnAdapter(self, [](ZorbelAdModAd& a) {
      a.currentRemainingIdleTimeUnitlAdOpen = a.maxIdleTime;
      a.OnClosePopUpReadyToZorbel()();
      a.isCheckingInternetConnection = false;
      a.isPopupRewardInterstitialOpen = false;
    }));
    popupGetReward_ = ZorbelAction<>::Function(OnAdapter(self, [](ZorbelAdModAd& a) {
      a.OnStartShowingRewardInterstitial()();
      engine::RunAsync([self = engine::MakeRef(&a)]() -> engine::Task<> {
        auto result = co_await ZorbelSupport::ShowRewardIntersitialAsync();
        if (auto* adapter = self.Get()) adapter->OnReceiveInterstitialRewardAdStatus()(result.isSuccess);
      }).Forget();
    }));
  }
  // Init runs after every log-in: taking each handler out first leaves one subscription.
  AdsRewardCountDownPopup::OnOpen = AdsRewardCountDownPopup::OnOpen - popupOpened_ + popupOpened_;
  AdsRewardCountDownPopup::OnClose = AdsRewardCountDownPopup::OnClose - popupClosed_ + popupClosed_;
  AdsRewardCountDownPopup::OnGetReward = AdsRewardCountDownPopup::OnGetReward - popupGetReward_ + popupGetReward_;
}

engine::Task<> ZorbelAdModAd::RunRewardAdLoop() {
  for (;;) {
    co_await engine::NextFrame();
    // Most frames only count down; the task frame is needed only while the check runs.
    if (ShowRewardInterstitialAdWhenIdle()) co_await CheckInternetToShowRewardAdsCountDown();
  }
}

bool ZorbelAdModAd::ShowRewardInterstitialAdWhenIdle() {
  if (!isInit || !canShowRewardInstertial) return false;
  const bool touched = engine::Input::GetMouseButton() && !isPopupRewardInterstitialOpen;
  // A screen of the game's own (a popup, the loading screen) counts as activity until it goes.
  const bool held = !isPopupRewardInterstitialOpen && idleOfferHold && idleOfferHold();
  if (touched || held || IsFullScreenShowing()) {
    currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
    return false;
  }
  if (currentAppState == platform::AppState::Background) {
    // The popup's countdown pauses in the background; without it the idle time starts again.
    if (!isPopupRewardInterstitialOpen) currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
    return false;
  }
  // Counted in frames: every step takes the fixed interval, whatever the frame lasted.
  currentRemainingIdleTimeUnitlAdOpen -= std::min(engine::Time::FixedDeltaTime(), 0.02f);
  if (currentRemainingIdleTimeUnitlAdOpen < 0.f) currentRemainingIdleTimeUnitlAdOpen = 0.f;
  AdsRewardCountDownPopup::CountDownTime = currentRemainingIdleTimeUnitlAdOpen;
  return currentRemainingIdleTimeUnitlAdOpen <= static_cast<float>(countDownThreshold + 1) && _rewardedInterstitialAd &&
         _rewardedInterstitialAd->CanShowAd() && !isCheckingInternetConnection;
}

engine::Task<> ZorbelAdModAd::CheckInternetToShowRewardAdsCountDown() {
  isCheckingInternetConnection = true;
  bool connected = false;
  if (auto* http = ZorbelHttpSupport::Instance()) connected = co_await http->CheckInternetConnection();
  if (connected) {
    // Stays set until the popup closes.
    AdsRewardCountDownPopup::Open();
    co_return;
  }
  isCheckingInternetConnection = false;
  currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
}

void ZorbelAdModAd::RequestNativeAd(engine::UiImage* image) {
  img = engine::MakeRef(image);
  AdNetwork::LoadNative(
      nativeId, Request(false),
      OnAdapter(engine::MakeRef(this),
                [](ZorbelAdModAd& self, std::shared_ptr<platform::NativeAd> ad, std::optional<platform::AdError> error) {
                  if (!ad || error) {
                    engine::Log::Info("Native ad failed to load" + ErrorText(error));
                    return;
                  }
                  engine::Log::Info("Native ad loaded");
                  self.nativeAd = ad;
                  if (auto* picture = self.img.Get()) {
                    picture->SetSprite(ad->image);
                    ad->RegisterView(platform::NativeAsset::Icon, picture->GetEntity());
                  }
                }));
}

void ZorbelAdModAd::Update() {
  if (isInit) ReloadPass();
}

void ZorbelAdModAd::ReloadPass() {
  if (_timeCur < _timeReloadAds) {
    _timeCur += engine::Time::UnscaledDeltaTime();
    return;
  }
  if (!interstitialAd || (closingInstertialAd && !interstitialAd->CanShowAd())) LoadInterstitialAd();
  if (!rewardedAd || (closingRewardAd && !rewardedAd->CanShowAd())) LoadRewardedAd();
  if (!appOpenAd || closingOpenAppAd) LoadAppOpenAd();
  if (!_rewardedInterstitialAd || closingInstertialRewardAd) LoadRewardedInterstitialAd();
  _timeCur = 0.f;
}

platform::ServerSideVerificationOptions ZorbelAdModAd::VerificationOptions() const {
  auto* user = ZorbelLoginSupport::User();
  return {user && user->adsId ? *user->adsId : "", platform::DeviceInfo::ApplicationId()};
}

void ZorbelAdModAd::LoadInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd.reset();
  AdNetwork::LoadInterstitial(
      interId, Request(true),
      OnAdapter(engine::MakeRef(this), [](ZorbelAdModAd& self, Ad ad, std::optional<platform::AdError> error) {
        if (!ad || error) {
          engine::Log::Info("Interstitial ad failed to load" + ErrorText(error));
          return;
        }
        if (!Accept(self.interstitialAd, ad, "Interstitial")) return;
        engine::Log::Info("Interstitial ad loaded !!" + ad->GetResponseInfo().ToString());
        self.interstitialAd = ad;
        self.onInstertialAdOpened = false;
        self.closingInstertialAd = false;
        self.InterstitialEvent(ad);
      }));
}

void ZorbelAdModAd::LoadRewardedAd() {
  if (rewardedAd) rewardedAd->Destroy();
  rewardedAd.reset();
  AdNetwork::LoadRewarded(
      rewardedId, Request(false),
      OnAdapter(engine::MakeRef(this), [](ZorbelAdModAd& self, Ad ad, std::optional<platform::AdError> error) {
        if (!ad || error) {
          engine::Log::Info("Rewarded failed to load" + ErrorText(error));
          return;
        }
        if (!Accept(self.rewardedAd, ad, "Rewarded")) return;
        engine::Log::Info("Rewarded ad loaded !!");
        self.rewardedAd = ad;
        self.onRewardAdOpened = false;
        self.closingRewardAd = false;
        if (ZorbelLoginSupport::IsLoggeds()) ad->SetServerSideVerificationOptions(self.VerificationOptions());
        self.RewardedAdEvents(ad);
      }));
}

void ZorbelAdModAd::LoadAppOpenAd() {
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd.reset();
  engine::Log::Info("Loading the app open ad.");
  if (openAppId.empty()) return;
  AdNetwork::LoadAppOpen(
      openAppId, Request(false),
      OnAdapter(engine::MakeRef(this), [](ZorbelAdModAd& self, Ad ad, std::optional<platform::AdError> error) {
        if (!ad || error) {
          self.onAppOpenAdOpened = false;
          engine::Log::Error("app open ad failed to load an ad with error : " + ErrorText(error));
          return;
        }
        if (!Accept(self.appOpenAd, ad, "App open")) return;
        engine::Log::Info("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
        self.appOpenAd = ad;
        self.closingOpenAppAd = false;
        self.onAppOpenAdOpened = false;
        self.RegisterEventHandlers(ad, AdFormat::AppOpen);
      }));
}

void ZorbelAdModAd::LoadRewardedInterstitialAd() {
  if (_rewardedInterstitialAd) _rewardedInterstitialAd->Destroy();
  _rewardedInterstitialAd.reset();
  engine::Log::Info("Loading the rewarded interstitial ad.");
  AdNetwork::LoadRewardedInterstitial(
      instertialRewardAd, Request(true),
      OnAdapter(engine::MakeRef(this), [](ZorbelAdModAd& self, Ad ad, std::optional<platform::AdError> error) {
        if (!ad || error) {
          engine::Log::Error("rewarded interstitial ad failed to load an ad with error : " + ErrorText(error));
          self.onInstertialRewardAdOpened = false;
          return;
        }
        if (!Accept(self._rewardedInterstitialAd, ad, "Rewarded interstitial")) return;
        engine::Log::Info("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
        self._rewardedInterstitialAd = ad;
        self.closingInstertialRewardAd = false;
        self.onInstertialRewardAdOpened = false;
        self.RegisterEventHandlers(ad, AdFormat::RewardedInterstitial);
        ad->SetServerSideVerificationOptions(self.VerificationOptions());
      }));
}

void ZorbelAdModAd::SaveTimeScale() { cachedTimeScale = engine::Time::TimeScale(); }
void ZorbelAdModAd::RestoreTimeScale() { engine::Time::SetTimeScale(cachedTimeScale); }

void ZorbelAdModAd::ReportRevenue(const platform::AdValue& value, const std::string& adType) {
  ZorbelSupport::Analytics.LogEventAdRevenue(static_cast<double>(value.valueMicros), value.currencyCode, adType);
}

void ZorbelAdModAd::InterstitialEvent(const Ad& ad) {
  auto self = engine::MakeRef(this);
  auto& events = ad->events;
  events.onPaid = [](const platform::AdValue& value) { engine::Log::Info(PaidText("Interstitial ad", value)); };
  events.onImpressionRecorded = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Interstitial ad recorded an impression.");
    if (a.InterstitialOnAdImpressionRecorded) a.InterstitialOnAdImpressionRecorded();
  });
  events.onClicked = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Interstitial ad was clicked.");
    if (a.InterstitialOnAdClicked) a.InterstitialOnAdClicked();
  });
  events.onOpened = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Interstitial ad full screen content opened.");
    a.onInstertialAdOpened = true;
    if (a.InterstitialOnAdFullScreenContentOpened) a.InterstitialOnAdFullScreenContentOpened();
  });
  events.onClosed = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Interstitial ad full screen content closed.");
    a.RestoreTimeScale();
    a.onInstertialAdOpened = false;
    a.closingInstertialAd = true;
    if (a.InterstitialOnAdFullScreenContentClosed) a.InterstitialOnAdFullScreenContentClosed();
    InvokeOnce(a.InterstitialOnAdSuccess, a.InterstitialOnAdFailed);
  });
  events.onFailedToShow = OnAdapter(self, [](ZorbelAdModAd& a, const platform::AdError& error) {
    engine::Log::Error("Interstitial ad failed to open full screen content with error : " + error.ToString());
    a.RestoreTimeScale();
    a.closingInstertialAd = true;
    a.onInstertialAdOpened = false;
    InvokeOnce(a.InterstitialOnAdFailed, a.InterstitialOnAdSuccess);
  });
  // An expired ad can no longer be shown: mark it closing so that the next pass replaces it.
  events.onExpired = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Interstitial ad expired.");
    a.closingInstertialAd = true;
  });
}

void ZorbelAdModAd::RewardedAdEvents(const Ad& ad) {
  auto self = engine::MakeRef(this);
  auto& events = ad->events;
  events.onPaid = OnAdapter(self, [](ZorbelAdModAd& a, const platform::AdValue& value) { a.ReportRevenue(value, "rewarded_ad"); });
  events.onImpressionRecorded = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Rewarded ad recorded an impression.");
    if (a.RewardedAdOnAdImpressionRecorded) a.RewardedAdOnAdImpressionRecorded();
  });
  events.onClicked = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Rewarded ad was clicked.");
    if (a.RewardedAdOnAdClicked) a.RewardedAdOnAdClicked();
  });
  events.onOpened = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Rewarded ad full screen content opened.");
    a.onRewardAdOpened = true;
    if (a.RewardedAdOnAdFullScreenContentOpened) a.RewardedAdOnAdFullScreenContentOpened();
  });
  events.onClosed = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Rewarded ad full screen content closed.");
    a.closingRewardAd = true;
    a.onRewardAdOpened = false;
    a.RestoreTimeScale();
    if (a.RewardedAdOnAdFullScreenContentClosed) a.RewardedAdOnAdFullScreenContentClosed();
    // Still armed only when no reward was reported for this show.
    InvokeOnce(a.RewardedOnAdFailed, a.RewardedOnAdSuccess);
  });
  events.onFailedToShow = OnAdapter(self, [](ZorbelAdModAd& a, const platform::AdError& error) {
    engine::Log::Error("Rewarded ad failed to open full screen content with error : " + error.ToString());
    a.RestoreTimeScale();
    a.closingRewardAd = true;
    a.onRewardAdOpened = false;
    InvokeOnce(a.RewardedOnAdFailed, a.RewardedOnAdSuccess);
  });
  events.onExpired = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Rewarded ad expired.");
    a.closingRewardAd = true;
  });
}

void ZorbelAdModAd::RegisterEventHandlers(const Ad& ad, AdFormat format) {
  auto self = engine::MakeRef(this);
  auto& events = ad->events;
  if (format == AdFormat::AppOpen) {
    events.onPaid = [](const platform::AdValue& value) { engine::Log::Info(PaidText("App open ad", value)); };
    events.onImpressionRecorded = [] { engine::Log::Info("App open ad recorded an impression."); };
    events.onClicked = [] { engine::Log::Info("App open ad was clicked."); };
    events.onOpened = OnAdapter(self, [](ZorbelAdModAd& a) {
      a.onAppOpenAdOpened = true;
      engine::Log::Info("App open ad full screen content opened.");
    });
    events.onClosed = OnAdapter(self, [](ZorbelAdModAd& a) {
      a.RestoreTimeScale();
      a.onAppOpenAdOpened = false;
      a.closingOpenAppAd = true;
      engine::Log::Info("App open ad full screen content closed.");
    });
    events.onFailedToShow = OnAdapter(self, [](ZorbelAdModAd& a, const platform::AdError& error) {
      engine::Log::Error("App open ad failed to open full screen content with error : " + error.ToString());
      a.RestoreTimeScale();
      a.onAppOpenAdOpened = false;
      a.closingOpenAppAd = true;
    });
    events.onExpired = OnAdapter(self, [](ZorbelAdModAd& a) {
      engine::Log::Info("App open ad expired.");
      a.closingOpenAppAd = true;
    });
    return;
  }
  events.onPaid = OnAdapter(self, [](ZorbelAdModAd& a, const platform::AdValue& value) {
    a.ReportRevenue(value, "rewarded_interstitial_ad");
  });
  events.onImpressionRecorded = [] { engine::Log::Info("Rewarded interstitial ad recorded an impression."); };
  events.onClicked = [] { engine::Log::Info("Rewarded interstitial ad was clicked."); };
  events.onOpened = OnAdapter(self, [](ZorbelAdModAd& a) {
    a.onInstertialRewardAdOpened = true;
    engine::Log::Info("Rewarded interstitial ad full screen content opened.");
  });
  events.onClosed = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Rewarded interstitial ad full screen content closed.");
    a.RestoreTimeScale();
    a.onInstertialRewardAdOpened = false;
    a.closingInstertialRewardAd = true;
    InvokeOnce(a.RewardedIntersitialOnAdSuccess, a.RewardedIntersitialOnAdFailed);
  });
  events.onFailedToShow = OnAdapter(self, [](ZorbelAdModAd& a, const platform::AdError& error) {
    engine::Log::Error("Rewarded interstitial ad failed to open full screen content with error : " + error.ToString());
    a.RestoreTimeScale();
    a.onInstertialRewardAdOpened = false;
    a.closingInstertialRewardAd = true;
    InvokeOnce(a.RewardedIntersitialOnAdFailed, a.RewardedIntersitialOnAdSuccess);
  });
  events.onExpired = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Rewarded interstitial ad expired.");
    a.closingInstertialRewardAd = true;
  });
}

bool ZorbelAdModAd::IsRewardedVideoAvailable() { return rewardedAd && rewardedAd->CanShowAd(); }

void ZorbelAdModAd::ShowInterstitialAd(std::string) {
  if (IsFullScreenShowing()) {
    engine::Log::Error("Interstitial ad not shown: another full-screen ad is up.");
    InvokeOnce(InterstitialOnAdFailed, InterstitialOnAdSuccess);
    return;
  }
  if (interstitialAd && interstitialAd->CanShowAd()) {
    SaveTimeScale();
    interstitialAd->Show();
    onInstertialAdOpened = true;
    currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
    return;
  }
  engine::Log::Info("Intersititial ad not ready!!");
  onInstertialAdOpened = false;
  InvokeOnce(InterstitialOnAdFailed, InterstitialOnAdSuccess);
}

void ZorbelAdModAd::ShowRewardAds(std::string) {
  if (IsFullScreenShowing()) {
    engine::Log::Error("Rewarded ad not shown: another full-screen ad is up.");
    InvokeOnce(RewardedOnAdFailed, RewardedOnAdSuccess);
    return;
  }
  if (rewardedAd && rewardedAd->CanShowAd()) {
    SaveTimeScale();
    rewardedAd->Show(OnAdapter(engine::MakeRef(this), [](ZorbelAdModAd& a, const platform::AdReward&) {
      engine::Log::Info("Give reward to player !!");
      a.currentRemainingIdleTimeUnitlAdOpen = a.maxIdleTime;
      InvokeOnce(a.RewardedOnAdSuccess, a.RewardedOnAdFailed);
    }));
    onRewardAdOpened = true;
    return;
  }
  engine::Log::Info("Rewarded ad not ready");
  onRewardAdOpened = false;
  InvokeOnce(RewardedOnAdFailed, RewardedOnAdSuccess);
}

void ZorbelAdModAd::ShowRewardIntersitialAds() {
  if (IsFullScreenShowing()) {
    engine::Log::Error("Rewarded interstitial ad not shown: another full-screen ad is up.");
    InvokeOnce(RewardedIntersitialOnAdFailed, RewardedIntersitialOnAdSuccess);
    return;
  }
  if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) {
    onInstertialRewardAdOpened = true;
    SaveTimeScale();
    _rewardedInterstitialAd->Show([](const platform::AdReward& reward) {
      char amount[32];
      std::snprintf(amount, sizeof amount, "%g", reward.amount);
      engine::Log::Info("Rewarded interstitial ad rewarded the user. Type: " + reward.type + ", amount: " + amount + ".");
    });
    return;
  }
  onInstertialRewardAdOpened = false;
  InvokeOnce(RewardedIntersitialOnAdFailed, RewardedIntersitialOnAdSuccess);
}

void ZorbelAdModAd::ShowOpenAppAD() {
  if (IsFullScreenShowing()) {
    engine::Log::Error("App open ad not shown: another full-screen ad is up.");
    return;
  }
  if (appOpenAd && appOpenAd->CanShowAd()) {
    engine::Log::Info("Showing app open ad.");
    SaveTimeScale();
    appOpenAd->Show();
    onAppOpenAdOpened = true;
    currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
    return;
  }
  engine::Log::Error("App open ad is not ready yet.");
  onAppOpenAdOpened = false;
}

void ZorbelAdModAd::OnAppStateChanged(platform::AppState state) {
  engine::Log::Info("App State changed to : " + std::string(platform::ToString(state)));
  currentAppState = state;
  if (!isPopupRewardInterstitialOpen) currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
  auto* user = ZorbelSupport::GetUser();
  const bool returning = ZorbelSupport::IsLoggeds() && !(user && user->BuyNoAds()) && !IsFullScreenShowing() &&
                         state == platform::AppState::Foreground && !isPopupRewardInterstitialOpen;
  if (!returning) {
    minimizedAppTime = localClock();
    return;
  }
  // Only after the player has been away long enough.
  if (minimizedAppTime == Clock::time_point::min() ||
      localClock() >= minimizedAppTime + std::chrono::seconds(minimumAppOpenCountDown)) {
    ShowOpenAppAD();
  }
}

void ZorbelAdModAd::ShowBanner(ZorbelBannerPosition position, std::string) {
  const auto mapped = Map(position);
  if (!IsLoadBanner()) {
    LoadBannerAd(mapped);
    bannerPosition = position;
  } else if (position == bannerPosition) {
    if (bannerView) bannerView->Show();
    SetIsBannerDisplay(true);
  } else {
    DestroyBannerAd();
    LoadBannerAd(mapped);
    bannerPosition = position;
  }
}

void ZorbelAdModAd::HideBanner() {
  if (bannerView) bannerView->Hide();
  SetIsBannerDisplay(false);
}

void ZorbelAdModAd::LoadBannerAd(platform::AdPosition adPosition) {
  if (bannerView) DestroyBannerAd();
  bannerView = AdNetwork::CreateBanner(bannerId, platform::AdSize::Banner(), adPosition);
  ListenToBannerEvents();
  bannerView->Show();
  engine::Log::Info("Loading banner Ad !!");
  bannerView->LoadAd(Request(true));
}

void ZorbelAdModAd::DestroyBannerAd() {
  if (!bannerView) return;
  engine::Log::Info("Destroying banner Ad");
  bannerView->Destroy();
  bannerView.reset();
}

void ZorbelAdModAd::ListenToBannerEvents() {
  auto self = engine::MakeRef(this);
  auto& view = *bannerView;
  view.onLoaded = OnAdapter(self, [](ZorbelAdModAd& a) {
    engine::Log::Info("Banner view loaded an ad with response : " +
                      (a.bannerView ? a.bannerView->GetResponseInfo().ToString() : std::string()));
    a.SetIsLoadBanner(true);
    a.SetIsBannerDisplay(true);
  });
  view.onLoadFailed = OnAdapter(self, [](ZorbelAdModAd& a, const platform::AdError& error) {
    engine::Log::Error("Banner view failed to load an ad with error : " + error.ToString());
    a.SetIsLoadBanner(false);
    a.SetIsBannerDisplay(false);
  });
  view.onPaid = [](const platform::AdValue& value) { engine::Log::Info(PaidText("Banner view", value)); };
  view.onImpressionRecorded = [] { engine::Log::Info("Banner view recorded an impression."); };
  view.onClicked = [] { engine::Log::Info("Banner view was clicked."); };
  view.onOpened = [] { engine::Log::Info("Banner view full screen content opened."); };
  view.onClosed = [] { engine::Log::Info("Banner view full screen content closed."); };
}

}  // namespace Zorbel::SDK::Ads::GoogleAdsMob
