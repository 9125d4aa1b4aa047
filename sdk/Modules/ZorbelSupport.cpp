#include "sdk/Modules/ZorbelSupport.h"

#include <stdexcept>

#include "engine/Core/Log.h"
#include "sdk/Ads/ZorbelAdsNull.h"
#include "sdk/Analytics/ZorbelFireBaseInit.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"
#include "sdk/Tapjoy/ZorbelSupportTapjoy.h"
#include "platform/Device/DeviceInfo.h"
#include "sdk/Modules/FakeServer.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace Zorbel::SDK::Ads {

namespace {
// The current engine's: its null ad object, the adapter installed on it, and
// whether its HTTP layer has been wired.
struct FacadeState {
  ZorbelAdsNull nullAds;
  IZorbelAds* installed = nullptr;
  bool wired = false;
};

FacadeState& State() {
  static engine::PerEngine<FacadeState> state;
  return *state;
}

ZorbelHttpSupport& Http() {
  auto* http = ZorbelHttpSupport::Instance();
  if (!http) throw std::logic_error("no ZorbelHttpSupport component exists");
  return *http;
}

Tabjoy::ZorbelSupportTapjoy& Tapjoy() {
  auto* tapjoy = Tabjoy::ZorbelSupportTapjoy::Instance();
  if (!tapjoy) throw std::logic_error("no ZorbelSupportTapjoy component exists");
  return *tapjoy;
}

// The façade reports failure as a result and never throws across itself: a
// target's error is logged and the member answers its failure value.
void LogFailure(const char* member, const std::exception& e) {
  engine::Log::Error(std::string("ZorbelSupport::") + member + " failed: " + e.what());
}

template <class Call, class Fallback>
auto Guard(const char* member, Call&& call, Fallback fallback) -> decltype(call()) {
  try {
    return call();
  } catch (const std::exception& e) {
    LogFailure(member, e);
    return fallback(e);
  }
}

template <class Call>
void Guard(const char* member, Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    LogFailure(member, e);
  }
}

// A task member: the target's task, started and awaited inside the guard.
template <class T, class Start, class Fallback>
engine::Task<T> GuardTask(const char* member, Start start, Fallback fallback) {
  std::optional<std::string> error;
  try {
    co_return co_await start();
  } catch (const std::exception& e) {
    LogFailure(member, e);
    error = e.what();
  }
  co_return fallback(*error);
}

auto FailedRecord = [](const std::string& error) { return ZorbelResultRequest::CreateResultFail(error); };
auto FailedAd = [](const auto&) { return ZorbelResutlAds::CreateResultFail(); };
auto AnswerFalse = [](const auto&) { return false; };
}  // namespace

void ZorbelSupport::Initialise() {
  auto& state = State();
  if (state.wired) return;
  state.wired = true;
  ZorbelHttpSupport::SetLoginHook([] { return ZorbelLoginSupport::LoginUser(); });
  ZorbelHttpSupport::SetTokenExpiryHook([](const std::string& token) { return JwtUtility::IsTokenExpired(token); });
  ZorbelHttpSupport::SetFakeServerHook(
      [](const std::string& path, const std::string& body) { return FakeServer::Instance.GetFakeUrl(path, body); });
}

void ZorbelSupport::RegisterLoadHooks() {
  Initialise();
  ZorbelFireBaseInit::RegisterLoadHook();
  ZorbelCore::RegisterLoadHook();
  GoogleAdsMob::ZorbelAdModAd::RegisterLoadHook();
  Tabjoy::ZorbelSupportTapjoy::RegisterLoadHook();
  Fyber::ZorbelFyberInit::RegisterLoadHook();
}

IZorbelAds& ZorbelSupport::Ads() {
  Initialise();
  auto& state = State();
  return state.installed ? *state.installed : state.nullAds;
}

void ZorbelSupport::SetAds(IZorbelAds* ads) { State().installed = ads; }

engine::Task<ZorbelResultRequest> ZorbelSupport::LoginAsync() {
  Initialise();
  return GuardTask<ZorbelResultRequest>("LoginAsync", [] { return ZorbelLoginSupport::LoginAsync(); }, FailedRecord);
}

engine::Task<std::optional<ZorbelResultRequest>> ZorbelSupport::RefreshUserAsync() {
  Initialise();
  return GuardTask<std::optional<ZorbelResultRequest>>("RefreshUserAsync", [] { return ZorbelLoginSupport::LoadUser(); },
                                                       FailedRecord);
}

ZorbelUser* ZorbelSupport::GetUser() { return ZorbelLoginSupport::User(); }
bool ZorbelSupport::IsLoggeds() { return ZorbelLoginSupport::IsLoggeds(); }
void ZorbelSupport::Init() {
  Guard("Init", [] { Ads().Init(); });
}

int ZorbelSupport::GetAdCountDownInfo(const std::string& type) {
  auto* user = GetUser();
  if (!user) return 0;
  return user->adCooldownHelper.GetCooldown(type + "_" + platform::DeviceInfo::ApplicationId());
}

engine::Task<ZorbelResutlAds> ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition position, std::string rewardAdCDType,
                                                                   std::string placement) {
  return GuardTask<ZorbelResutlAds>(
      "ShowVideoRewardAsync",
      [position, rewardAdCDType = std::move(rewardAdCDType), placement = std::move(placement)] {
        return Ads().ShowVideoRewardAsync(position, rewardAdCDType, placement);
      },
      FailedAd);
}

engine::Task<ZorbelResutlAds> ZorbelSupport::ShowRewardIntersitialAsync() {
  return GuardTask<ZorbelResutlAds>("ShowRewardIntersitialAsync", [] { return Ads().ShowRewardIntersitialAsync(); },
                                    FailedAd);
}
engine::Task<bool> ZorbelSupport::ShowInterstitialAdAsync(std::string placement) {
  return GuardTask<bool>(
      "ShowInterstitialAdAsync", [placement = std::move(placement)] { return Ads().ShowInterstitialAdAsync(placement); },
      AnswerFalse);
}
void ZorbelSupport::ShowBanner(ZorbelBannerPosition position, std::string placement) {
  Guard("ShowBanner", [&] { Ads().ShowBanner(position, std::move(placement)); });
}
void ZorbelSupport::HideBanner() {
  Guard("HideBanner", [] { Ads().HideBanner(); });
}
void ZorbelSupport::ShowOpenAppAd() {
  Guard("ShowOpenAppAd", [] { Ads().ShowOpenAppAD(); });
}
bool ZorbelSupport::IsRewardedVideoAvailable() {
  return Guard("IsRewardedVideoAvailable", [] { return Ads().IsRewardedVideoAvailable(); }, AnswerFalse);
}
bool ZorbelSupport::IsLoadBanner() {
  return Guard("IsLoadBanner", [] { return Ads().IsLoadBanner(); }, AnswerFalse);
}
bool ZorbelSupport::IsBannerDisplay() {
  return Guard("IsBannerDisplay", [] { return Ads().IsBannerDisplay(); }, AnswerFalse);
}

void ZorbelSupport::RegisterORewardInterstitialAdEvent(IZorbelAds::Action showPopUp, IZorbelAds::Action closePopup,
                                                       IZorbelAds::Action ShowingAd,
                                                       IZorbelAds::StatusAction receiveAdRewardStatus) {
  Guard("RegisterORewardInterstitialAdEvent", [&] {
    auto& ads = Ads();
    ads.SetOnShowPopUpReadyToZorbel(ads.OnShowPopUpReadyToZorbel() + showPopUp);
    ads.SetOnClosePopUpReadyToZorbel(ads.OnClosePopUpReadyToZorbel() + closePopup);
    ads.SetOnStartShowingRewardInterstitial(ads.OnStartShowingRewardInterstitial() + ShowingAd);
    ads.SetOnReceiveInterstitialRewardAdStatus(ads.OnReceiveInterstitialRewardAdStatus() + receiveAdRewardStatus);
  });
}

void ZorbelSupport::UnRegisterORewardInterstitialAdEvent(IZorbelAds::Action showPopUp, IZorbelAds::Action closePopup,
                                                         IZorbelAds::Action ShowingAd,
                                                         IZorbelAds::StatusAction receiveAdRewardStatus) {
  Guard("UnRegisterORewardInterstitialAdEvent", [&] {
    auto& ads = Ads();
    ads.SetOnShowPopUpReadyToZorbel(ads.OnShowPopUpReadyToZorbel() - showPopUp);
    ads.SetOnClosePopUpReadyToZorbel(ads.OnClosePopUpReadyToZorbel() - closePopup);
    ads.SetOnStartShowingRewardInterstitial(ads.OnStartShowingRewardInterstitial() - ShowingAd);
    ads.SetOnReceiveInterstitialRewardAdStatus(ads.OnReceiveInterstitialRewardAdStatus() - receiveAdRewardStatus);
  });
}

bool ZorbelSupport::IsHasTapJoy() {
  auto* user = GetUser();
  return user && user->tapJoy.has_value();
}

void ZorbelSupport::RequestNativeAd(engine::UiImage* image) {
  Guard("RequestNativeAd", [image] {
    auto* adapter = GoogleAdsMob::ZorbelAdModAd::Instance();
    if (!adapter) throw std::logic_error("no ZorbelAdModAd component exists");
    adapter->RequestNativeAd(image);
  });
}

void ZorbelSupport::SetIdleOfferHold(std::function<bool()> hold) {
  GoogleAdsMob::ZorbelAdModAd::idleOfferHold = std::move(hold);
}

void ZorbelSupport::InitTapJoy() {
  Guard("InitTapJoy", [] { Tapjoy().Init(); });
}
engine::Task<bool> ZorbelSupport::ShowTapJoyAsync() {
  return GuardTask<bool>("ShowTapJoyAsync", [] { return Tapjoy().TapjoyShowOfferWallAsync(); }, AnswerFalse);
}

bool ZorbelSupport::IsHasAds() {
  auto* user = GetUser();
  return user && (user->ironSource.has_value() || user->adMob.has_value());
}

// Without the HTTP component there is no connection to speak of.
bool ZorbelSupport::IsInternetConnected() {
  return Guard("IsInternetConnected", [] { return Http().isInternetConnected; }, AnswerFalse);
}
std::function<void()> ZorbelSupport::onInternetConnected() {
  return Guard("onInternetConnected", [] { return Http().onInternetConnected; },
               [](const auto&) { return std::function<void()>(); });
}
void ZorbelSupport::SetOnInternetConnected(std::function<void()> callback) {
  Guard("SetOnInternetConnected", [&] { Http().onInternetConnected = std::move(callback); });
}
std::function<void()> ZorbelSupport::onInternetDisconnected() {
  return Guard("onInternetDisconnected", [] { return Http().onInternetDisconnected; },
               [](const auto&) { return std::function<void()>(); });
}
void ZorbelSupport::SetOnInternetDisconnected(std::function<void()> callback) {
  Guard("SetOnInternetDisconnected", [&] { Http().onInternetDisconnected = std::move(callback); });
}

}  // namespace Zorbel::SDK::Ads
