#include "sdk/Modules/ZorbelSupport.h"

#include <stdexcept>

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
struct FacadeState {
  ZorbelAdsNull nullAds;
  IZorbelAds* installed = nullptr;
  bool wired = false;
};

FacadeState& State() {
  static FacadeState state;
  return state;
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
  return ZorbelLoginSupport::LoginAsync();
}

engine::Task<std::optional<ZorbelResultRequest>> ZorbelSupport::RefreshUserAsync() {
  Initialise();
  return ZorbelLoginSupport::LoadUser();
}

ZorbelUser* ZorbelSupport::GetUser() { return ZorbelLoginSupport::User(); }
bool ZorbelSupport::IsLoggeds() { return ZorbelLoginSupport::IsLoggeds(); }
void ZorbelSupport::Init() { Ads().Init(); }

int ZorbelSupport::GetAdCountDownInfo(const std::string& type) {
  auto* user = GetUser();
  if (!user) return 0;
  return user->adCooldownHelper.GetCooldown(type + "_" + platform::DeviceInfo::ApplicationId());
}

engine::Task<ZorbelResutlAds> ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition position, std::string rewardAdCDType,
                                                                   std::string placement) {
  return Ads().ShowVideoRewardAsync(position, std::move(rewardAdCDType), std::move(placement));
}

engine::Task<ZorbelResutlAds> ZorbelSupport::ShowRewardIntersitialAsync() { return Ads().ShowRewardIntersitialAsync(); }
engine::Task<bool> ZorbelSupport::ShowInterstitialAdAsync(std::string placement) {
  return Ads().ShowInterstitialAdAsync(std::move(placement));
}
void ZorbelSupport::ShowBanner(ZorbelBannerPosition position, std::string placement) {
  Ads().ShowBanner(position, std::move(placement));
}
void ZorbelSupport::HideBanner() { Ads().HideBanner(); }
void ZorbelSupport::ShowOpenAppAd() { Ads().ShowOpenAppAD(); }
bool ZorbelSupport::IsRewardedVideoAvailable() { return Ads().IsRewardedVideoAvailable(); }
bool ZorbelSupport::IsLoadBanner() { return Ads().IsLoadBanner(); }
bool ZorbelSupport::IsBannerDisplay() { return Ads().IsBannerDisplay(); }

void ZorbelSupport::RegisterORewardInterstitialAdEvent(IZorbelAds::Action showPopUp, IZorbelAds::Action closePopup,
                                                       IZorbelAds::Action ShowingAd,
                                                       IZorbelAds::StatusAction receiveAdRewardStatus) {
  auto& ads = Ads();
  ads.SetOnShowPopUpReadyToZorbel(ads.OnShowPopUpReadyToZorbel() + showPopUp);
  ads.SetOnClosePopUpReadyToZorbel(ads.OnClosePopUpReadyToZorbel() + closePopup);
  ads.SetOnStartShowingRewardInterstitial(ads.OnStartShowingRewardInterstitial() + ShowingAd);
  ads.SetOnReceiveInterstitialRewardAdStatus(ads.OnReceiveInterstitialRewardAdStatus() + receiveAdRewardStatus);
}

void ZorbelSupport::UnRegisterORewardInterstitialAdEvent(IZorbelAds::Action showPopUp, IZorbelAds::Action closePopup,
                                                         IZorbelAds::Action ShowingAd,
                                                         IZorbelAds::StatusAction receiveAdRewardStatus) {
  auto& ads = Ads();
  ads.SetOnShowPopUpReadyToZorbel(ads.OnShowPopUpReadyToZorbel() - showPopUp);
  ads.SetOnClosePopUpReadyToZorbel(ads.OnClosePopUpReadyToZorbel() - closePopup);
  ads.SetOnStartShowingRewardInterstitial(ads.OnStartShowingRewardInterstitial() - ShowingAd);
  ads.SetOnReceiveInterstitialRewardAdStatus(ads.OnReceiveInterstitialRewardAdStatus() - receiveAdRewardStatus);
}

bool ZorbelSupport::IsHasTapJoy() {
  auto* user = GetUser();
  return user && user->tapJoy.has_value();
}

void ZorbelSupport::RequestNativeAd(engine::UiImage* image) {
  auto* adapter = GoogleAdsMob::ZorbelAdModAd::Instance();
  if (!adapter) throw std::logic_error("no ZorbelAdModAd component exists");
  adapter->RequestNativeAd(image);
}

void ZorbelSupport::SetIdleOfferHold(std::function<bool()> hold) {
  GoogleAdsMob::ZorbelAdModAd::idleOfferHold = std::move(hold);
}

void ZorbelSupport::InitTapJoy() { Tapjoy().Init(); }
engine::Task<bool> ZorbelSupport::ShowTapJoyAsync() { return Tapjoy().TapjoyShowOfferWallAsync(); }

bool ZorbelSupport::IsHasAds() {
  auto* user = GetUser();
  return user && (user->ironSource.has_value() || user->adMob.has_value());
}

bool ZorbelSupport::IsInternetConnected() { return Http().isInternetConnected; }
std::function<void()> ZorbelSupport::onInternetConnected() { return Http().onInternetConnected; }
void ZorbelSupport::SetOnInternetConnected(std::function<void()> callback) { Http().onInternetConnected = std::move(callback); }
std::function<void()> ZorbelSupport::onInternetDisconnected() { return Http().onInternetDisconnected; }
void ZorbelSupport::SetOnInternetDisconnected(std::function<void()> callback) {
  Http().onInternetDisconnected = std::move(callback);
}

}  // namespace Zorbel::SDK::Ads
