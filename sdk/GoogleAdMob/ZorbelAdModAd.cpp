/*
 * Loads, shows and replaces four full-screen ad formats, and handles a banner, a native ad and an
 * idle-time offer of a rewarded interstitial. The full-screen formats share one path over
 * FullScreenSlots: ReloadPass requests an ad, the load callback stores it and attaches its events,
 * ShowFullScreen shows it, and a close, failure or expiry marks it for replacement. Start brings
 * up the network after the log-in, while Init copies the account's unit ids and sets `isInit`,
 * which gates both the reloads and the idle countdown.
 */
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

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
  static engine::PerEngine<engine::Ref<ZorbelAdModAd>> instance;
  return *instance;
}

platform::AdRequest Request(bool withKeyword) {
  platform::AdRequest request;
  if (withKeyword) request.keywords.push_back(RequestKeyword);
  return request;
}

// A load can end with no ad and no error, in which case the text is empty.
std::string ErrorText(const std::optional<platform::AdError>& error) { return error ? error->ToString() : ""; }

// The amount stays in micros: 1500000 with the currency USD gives "Banner view paid 1500000 USD."
// for the banner.
std::string PaidText(const std::string& what, const platform::AdValue& value) {
  return what + " paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".";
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
  // Reached for a value that no case names, so such a banner goes to the bottom.
  return platform::AdPosition::Bottom;
}

// How a loaded ad gets the options the network passes on in its reward callback to the back-end.
enum class Verification { None, WhenLoggedIn, Always };
// Which callback of a format's pair ends a show.
enum class Completion { Success, Failure };

struct LogText {
  engine::LogLevel level = engine::LogLevel::Info;
  const char* text = nullptr;  // null: nothing is logged
};

using Callback = ZorbelAdModAd::Callback;
using LoadFunction = void (*)(const std::string&, platform::AdRequest, platform::LoadCallback<platform::FullScreenAd>);

// One full-screen format: the adapter's fields that hold it and what sets it apart from the other three.
// Everything the formats share (loading, events, shows, reloads) is written once, over this table.
struct FullScreenSlot {
  // The key that SlotOf searches by, so a format may have only one entry.
  AdFormat format;
  const char* name;  // heads the format's event and show logs
  LoadFunction load;
  // The fields are pointers to members, not to objects: the table is constant and belongs to no
  // adapter, and `self.*slot.ad` picks the field on the adapter at hand.
  std::string ZorbelAdModAd::*unitId;
  ZorbelAdModAd::Ad ZorbelAdModAd::*ad;
  bool ZorbelAdModAd::*opened;   // a show is under way
  bool ZorbelAdModAd::*closing;  // closed, failed to show or expired: the next pass replaces it
  bool keyword = false;          // the request carries the keyword
  bool needsUnitId = false;      // without a unit id nothing is requested
  bool keptWhileShowable = false;  // a closing ad that can still be shown is kept by the pass
  const char* loading = nullptr;   // logged before the request
  LogText loadFailed = {};         // followed by the error text
  // Must be set in each entry: the load callback appends to it without a null check, unlike
  // `loading` and `showing`, which may stay null.
  const char* loaded = nullptr;
  bool loadedWithResponse = false;  // the response text follows `loaded`
  bool failedLoadEndsShow = false;  // a failed load clears `opened`
  Verification verification = Verification::None;
  const char* revenueTag = nullptr;  // paid events go to analytics under this tag; without one they are logged
  const char* showing = nullptr;     // logged before a show
  LogText notReady = {};             // a show with nothing showable
  bool showRestartsIdle = false;     // a show starts the idle offer's wait again
  // Set both or neither: Complete tests only `success` before it reaches through both pointers.
  Callback ZorbelAdModAd::*success = nullptr;  // the base's callback pair; none for app-open
  Callback ZorbelAdModAd::*failure = nullptr;
  Completion closeCompletes = Completion::Success;  // what a close completes, unless the show has ended already
  Callback ZorbelAdModAd::*onImpression = nullptr;   // the optional notifications
  Callback ZorbelAdModAd::*onClicked = nullptr;
  Callback ZorbelAdModAd::*onOpened = nullptr;
  Callback ZorbelAdModAd::*onClosed = nullptr;
};

// In the reload pass's order.
constexpr FullScreenSlot FullScreenSlots[] = {
    {.format = AdFormat::Interstitial,
     .name = "Interstitial ad",
     .load = &AdNetwork::LoadInterstitial,
     .unitId = &ZorbelAdModAd::interId,
     .ad = &ZorbelAdModAd::interstitialAd,
     .opened = &ZorbelAdModAd::onInstertialAdOpened,
     .closing = &ZorbelAdModAd::closingInstertialAd,
     .keyword = true,
     .keptWhileShowable = true,
     .loadFailed = {engine::LogLevel::Info, "Interstitial ad failed to load"},
     .loaded = "Interstitial ad loaded !!",
     .loadedWithResponse = true,
     .notReady = {engine::LogLevel::Info, "Intersititial ad not ready!!"},
     .showRestartsIdle = true,
     .success = &ZorbelAdModAd::InterstitialOnAdSuccess,
     .failure = &ZorbelAdModAd::InterstitialOnAdFailed,
     .onImpression = &ZorbelAdModAd::InterstitialOnAdImpressionRecorded,
     .onClicked = &ZorbelAdModAd::InterstitialOnAdClicked,
     .onOpened = &ZorbelAdModAd::InterstitialOnAdFullScreenContentOpened,
     .onClosed = &ZorbelAdModAd::InterstitialOnAdFullScreenContentClosed},
    {.format = AdFormat::Rewarded,
     .name = "Rewarded ad",
     .load = &AdNetwork::LoadRewarded,
     .unitId = &ZorbelAdModAd::rewardedId,
     .ad = &ZorbelAdModAd::rewardedAd,
     .opened = &ZorbelAdModAd::onRewardAdOpened,
     .closing = &ZorbelAdModAd::closingRewardAd,
     .keptWhileShowable = true,
     .loadFailed = {engine::LogLevel::Info, "Rewarded failed to load"},
     .loaded = "Rewarded ad loaded !!",
     .verification = Verification::WhenLoggedIn,
     .revenueTag = "rewarded_ad",
     .notReady = {engine::LogLevel::Info, "Rewarded ad not ready"},
     .success = &ZorbelAdModAd::RewardedOnAdSuccess,
     .failure = &ZorbelAdModAd::RewardedOnAdFailed,
     // The reward completes the show with success; a close before it is a failure.
     .closeCompletes = Completion::Failure,
     .onImpression = &ZorbelAdModAd::RewardedAdOnAdImpressionRecorded,
     .onClicked = &ZorbelAdModAd::RewardedAdOnAdClicked,
     .onOpened = &ZorbelAdModAd::RewardedAdOnAdFullScreenContentOpened,
     .onClosed = &ZorbelAdModAd::RewardedAdOnAdFullScreenContentClosed},
    {.format = AdFormat::AppOpen,
     .name = "App open ad",
     .load = &AdNetwork::LoadAppOpen,
     .unitId = &ZorbelAdModAd::openAppId,
     .ad = &ZorbelAdModAd::appOpenAd,
     .opened = &ZorbelAdModAd::onAppOpenAdOpened,
     .closing = &ZorbelAdModAd::closingOpenAppAd,
     .needsUnitId = true,
     .loading = "Loading the app open ad.",
     .loadFailed = {engine::LogLevel::Error, "app open ad failed to load an ad with error : "},
     .loaded = "App open ad loaded with response : ",
     .loadedWithResponse = true,
     .failedLoadEndsShow = true,
     .showing = "Showing app open ad.",
     .notReady = {engine::LogLevel::Error, "App open ad is not ready yet."},
     .showRestartsIdle = true},
    {.format = AdFormat::RewardedInterstitial,
     .name = "Rewarded interstitial ad",
     .load = &AdNetwork::LoadRewardedInterstitial,
     .unitId = &ZorbelAdModAd::instertialRewardAd,
     .ad = &ZorbelAdModAd::_rewardedInterstitialAd,
     .opened = &ZorbelAdModAd::onInstertialRewardAdOpened,
     .closing = &ZorbelAdModAd::closingInstertialRewardAd,
     .keyword = true,
     .loading = "Loading the rewarded interstitial ad.",
     .loadFailed = {engine::LogLevel::Error, "rewarded interstitial ad failed to load an ad with error : "},
     .loaded = "Rewarded interstitial ad loaded with response : ",
     .loadedWithResponse = true,
     .failedLoadEndsShow = true,
     .verification = Verification::Always,
     .revenueTag = "rewarded_interstitial_ad",
     .success = &ZorbelAdModAd::RewardedIntersitialOnAdSuccess,
     .failure = &ZorbelAdModAd::RewardedIntersitialOnAdFailed},
};

// The reference points into the constant table, which lives as long as the program, so network
// callbacks may capture it by reference and use it long after the call that looked it up has
// returned. A format without an entry throws.
const FullScreenSlot& SlotOf(AdFormat format) {
  for (const auto& slot : FullScreenSlots) {
    if (slot.format == format) return slot;
  }
  throw std::logic_error("not a full-screen ad format: " + std::string(platform::ToString(format)));
}

// Without a text the tail is dropped as well. The rewarded interstitial sets no `notReady` text,
// for example, so asking for it with nothing loaded leaves no line here.
void Write(const LogText& line, const std::string& tail = "") {
  if (line.text) engine::Log::Write(line.level, line.text + tail);
}

void Notify(ZorbelAdModAd& adapter, Callback ZorbelAdModAd::*notification) {
  // Two different things can be missing: the slot may name no field at all, as app-open does, or
  // the named field may hold no callback.
  if (notification && adapter.*notification) (adapter.*notification)();
}

// Ends the show in one callback of the format's pair, if it has one.
void Complete(ZorbelAdModAd& adapter, const FullScreenSlot& slot, Completion completion) {
  // App-open is the entry without a pair, so its shows end silently.
  if (!slot.success) return;
  auto& success = adapter.*slot.success;
  auto& failure = adapter.*slot.failure;
  // The order of the arguments carries the outcome: the callback to run goes first, its
  // counterpart second.
  if (completion == Completion::Success) {
    ZorbelAdModAd::InvokeOnce(success, failure);
  } else {
    ZorbelAdModAd::InvokeOnce(failure, success);
  }
}

// A load that was still out at the next pass is asked for again, so two ads of one format can
// arrive. The first one stays (it may be on screen already); a later one is destroyed, not kept.
bool Accept(const ZorbelAdModAd::Ad& held, const ZorbelAdModAd::Ad& arrived, const char* name) {
  if (!held) return true;
  engine::Log::Info(std::string(name) + " arrived while one is held; the later one is destroyed");
  // `arrived` must not be null; the load callback has already returned for a missing ad before it
  // asks here.
  arrived->Destroy();
  return false;
}

// Runs `body` on the adapter if it is still alive when a network callback arrives.
template <class Body>
auto OnAdapter(engine::Ref<ZorbelAdModAd> adapter, Body body) {
  // The lambda holds a Ref instead of a plain pointer, because the network may keep it for longer
  // than the adapter lives. It forwards whatever arguments arrive, so one wrapper fits callbacks
  // of different signatures. It returns nothing, so it suits only callbacks whose result is not
  // needed.
  return [adapter, body](auto&&... args) {
    if (auto* self = adapter.Get()) body(*self, std::forward<decltype(args)>(args)...);
  };
}
}  // namespace

ZorbelAdModAd* ZorbelAdModAd::Instance() { return Current().Get(); }

void ZorbelAdModAd::InitializeOnLoad() {
  // Awake fills the slot that Instance reads, so once an adapter is live a repeated hook creates
  // no second object.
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
  // The adapter may sit below other entities, so the top of its hierarchy is made persistent
  // rather than its own entity alone.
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
  // Awake puts the newest adapter into the slot without looking at an earlier one. The slot and
  // the shared IsInstall are therefore cleared only if they still belong to this adapter;
  // otherwise its end would wipe the state of its successor.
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
  // An adapter that starts after the log-in goes straight on, without the wait.
  if (!loggedIn()) {
    auto awaiter = engine::WaitUntil(loggedIn);
    co_await awaiter;
  }
  AdNetwork::Initialize(OnAdapter(engine::MakeRef(this), [](ZorbelAdModAd& self) {
    engine::Log::Info("Ads Initialised !!");
    IsInstall = true;
    // One idle loop per adapter, however often the network reports that it is ready. Two loops
    // would each take a step in the same frame, and the idle time would run out twice as fast.
    if (self.idleLoopStarted_) return;
    self.idleLoopStarted_ = true;
    self.StartRoutine([&self] { return self.RunRewardAdLoop(); });
  }));
}

// Takes the ad keys from the account and resets the idle offer; it can run again after another
// log-in. Without an account or an adMob record it returns before changing anything, so keys from
// an earlier run stay in use, and on a first run `isInit` stays false and no reload pass starts. A
// single missing key becomes an empty string.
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

  // A scale of 1 is normal speed, so a restore that comes before the first save does not stop the
  // game.
  cachedTimeScale = 1.f;
  isPopupRewardInterstitialOpen = false;
  currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
  // A waiting time of 0 switches the idle offer off; with 30 the countdown starts from 30 seconds.
  canShowRewardInstertial = maxIdleTime != 0.f;
  SubscribePopupHandlers();
  // Set last, because Update and the idle loop rely on the fields above once this is true.
  isInit = true;
}

void ZorbelAdModAd::SubscribePopupHandlers() {
  // The handlers are made once and kept as members: taking one out of an event, below and in
  // OnDestroy, needs the same handler that was put in.
  if (popupOpened_.Empty()) {
    auto self = engine::MakeRef(this);
    popupOpened_ = ZorbelAction<>::Function(OnAdapter(self, [](ZorbelAdModAd& a) {
      a.OnShowPopUpReadyToZorbel()();
      a.isPopupRewardInterstitialOpen = true;
    }));
    // The close releases both guards. `isCheckingInternetConnection` has been set since the check
    // that opened the popup, so no second offer can come up until this handler has run, and then
    // only after a whole new idle wait.
    popupClosed_ = ZorbelAction<>::Function(OnAdapter(self, [](ZorbelAdModAd& a) {
      a.currentRemainingIdleTimeUnitlAdOpen = a.maxIdleTime;
      a.OnClosePopUpReadyToZorbel()();
      a.isCheckingInternetConnection = false;
      a.isPopupRewardInterstitialOpen = false;
    }));
    popupGetReward_ = ZorbelAction<>::Function(OnAdapter(self, [](ZorbelAdModAd& a) {
      a.OnStartShowingRewardInterstitial()();
      // The handler cannot wait for the show, so the show runs as a detached task. The adapter is
      // looked up again after the await, since it may have been destroyed while the ad was on
      // screen.
      engine::RunAsync([self = engine::MakeRef(&a)]() -> engine::Task<> {
        auto result = co_await ZorbelSupport::ShowRewardIntersitialAsync();
        if (auto* adapter = self.Get()) adapter->OnReceiveInterstitialRewardAdStatus()(result.isSuccess);
      }).Forget();
    }));
  }
  // Init runs after every log-in: taking each handler out first leaves one subscription.
  AdsRewardCountDownPopup::OnOpen = *AdsRewardCountDownPopup::OnOpen - popupOpened_ + popupOpened_;
  AdsRewardCountDownPopup::OnClose = *AdsRewardCountDownPopup::OnClose - popupClosed_ + popupClosed_;
  AdsRewardCountDownPopup::OnGetReward = *AdsRewardCountDownPopup::OnGetReward - popupGetReward_ + popupGetReward_;
}

engine::Task<> ZorbelAdModAd::RunRewardAdLoop() {
  // No step is taken while the connection check is awaited, so the idle time stands still until
  // the answer is in.
  for (;;) {
    co_await engine::NextFrame();
    // Most frames only count down; the task frame is needed only while the check runs.
    if (ShowRewardInterstitialAdWhenIdle()) co_await CheckInternetToShowRewardAdsCountDown();
  }
}

// Takes one frame's step of the idle countdown and returns true when the connection check for the
// popup is due. Activity is tested first and refills the wait, then the background stops the
// count, and only a frame that passes both takes time off.
bool ZorbelAdModAd::ShowRewardInterstitialAdWhenIdle() {
  if (!isInit || !canShowRewardInstertial) return false;
  // A touch on the open popup is no activity; otherwise tapping it would refill the countdown it
  // is showing.
  const bool touched = engine::Input::GetMouseButton() && !isPopupRewardInterstitialOpen;
  // A screen of the game's own (a popup, the loading screen) counts as activity until it goes.
  const bool held = !isPopupRewardInterstitialOpen && *idleOfferHold && idleOfferHold();
  // Unlike the other two, a full-screen ad refills the wait even while the popup is open.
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
  // Written on each counted frame, popup or not, so the popup has the current time from the moment
  // it opens. The clamp above keeps it from going below zero.
  AdsRewardCountDownPopup::CountDownTime = currentRemainingIdleTimeUnitlAdOpen;
  // With a threshold of 5 the offer is due at 6 seconds or less: from a wait of 30 at 0.02 a
  // frame, that is after about 1200 untouched frames. If no ad can be shown by then, the countdown
  // goes on, and the offer comes in the first later frame that has one.
  return currentRemainingIdleTimeUnitlAdOpen <= static_cast<float>(countDownThreshold + 1) && _rewardedInterstitialAd &&
         _rewardedInterstitialAd->CanShowAd() && !isCheckingInternetConnection;
}

engine::Task<> ZorbelAdModAd::CheckInternetToShowRewardAdsCountDown() {
  isCheckingInternetConnection = true;
  bool connected = false;
  // Without the HTTP component the answer stays false, the same as being offline.
  if (auto* http = ZorbelHttpSupport::Instance()) connected = co_await http->CheckInternetConnection();
  if (connected) {
    // Stays set until the popup closes.
    AdsRewardCountDownPopup::Open();
    co_return;
  }
  // Offline, the whole wait starts again. With only the flag cleared, the next frame would still
  // be under the threshold and would ask again at once.
  isCheckingInternetConnection = false;
  currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
}

void ZorbelAdModAd::RequestNativeAd(engine::UiImage* image) {
  img = engine::MakeRef(image);
  AdNetwork::LoadNative(
      nativeId, Request(false),
      OnAdapter(engine::MakeRef(this),
                [](ZorbelAdModAd& self, std::shared_ptr<platform::NativeAd> ad, std::optional<platform::AdError> error) {
                  // A failed load returns before anything is stored, so an earlier native ad and
                  // its picture stay in place.
                  if (!ad || error) {
                    engine::Log::Info("Native ad failed to load" + ErrorText(error));
                    return;
                  }
                  engine::Log::Info("Native ad loaded");
                  self.nativeAd = ad;
                  // The image may be gone by the time the load finishes; the ad is then kept but
                  // not drawn.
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
  // With an interval of 10, the frame that lifts `_timeCur` from 9.99 to 10.01 still returns here,
  // and the next frame runs the pass. Unscaled time keeps the interval running while the game is
  // paused at a time scale of 0.
  if (_timeCur < _timeReloadAds) {
    _timeCur += engine::Time::UnscaledDeltaTime();
    return;
  }
  for (const auto& slot : FullScreenSlots) {
    const auto& ad = this->*slot.ad;
    // An empty slot is requested on each pass, even if an earlier load is still out; Accept sorts
    // out the double arrival. A closing interstitial or rewarded ad is left alone for as long as
    // it can be shown, while the app-open and rewarded interstitial ads are replaced on the mark
    // alone.
    if (!ad || (this->*slot.closing && !(slot.keptWhileShowable && ad->CanShowAd()))) LoadFullScreen(slot.format);
  }
  _timeCur = 0.f;
}

platform::ServerSideVerificationOptions ZorbelAdModAd::VerificationOptions() const {
  // The first value is empty without an account or an ads id. The rewarded interstitial can meet
  // that case, since its options are set without asking for a log-in.
  auto* user = ZorbelLoginSupport::User();
  return {user && user->adsId ? *user->adsId : "", platform::DeviceInfo::ApplicationId()};
}

void ZorbelAdModAd::LoadInterstitialAd() { LoadFullScreen(AdFormat::Interstitial); }
void ZorbelAdModAd::LoadRewardedAd() { LoadFullScreen(AdFormat::Rewarded); }
void ZorbelAdModAd::LoadAppOpenAd() { LoadFullScreen(AdFormat::AppOpen); }
void ZorbelAdModAd::LoadRewardedInterstitialAd() { LoadFullScreen(AdFormat::RewardedInterstitial); }

// Drops the held ad first and requests the next one after it, so the format has nothing to show
// until the load callback fills the slot again. The result arrives only through that callback.
void ZorbelAdModAd::LoadFullScreen(AdFormat format) {
  const auto& slot = SlotOf(format);
  auto& held = this->*slot.ad;
  // The ad is told to destroy itself before the reference goes, because others may still hold the
  // shared pointer and dropping this one would not end the ad.
  if (held) held->Destroy();
  held.reset();
  if (slot.loading) engine::Log::Info(slot.loading);
  const auto& unitId = this->*slot.unitId;
  // Tested after the old ad is dropped, so a format that has lost its unit id does not go on with
  // an ad from the earlier one.
  if (slot.needsUnitId && unitId.empty()) return;
  slot.load(unitId, Request(slot.keyword),
            OnAdapter(engine::MakeRef(this), [&slot](ZorbelAdModAd& self, Ad ad, std::optional<platform::AdError> error) {
              if (!ad || error) {
                if (slot.failedLoadEndsShow) self.*slot.opened = false;
                Write(slot.loadFailed, ErrorText(error));
                return;
              }
              // A rejected ad must leave here before the flags below are touched: they describe
              // the held ad, which may be on screen with its `opened` flag set.
              if (!Accept(self.*slot.ad, ad, slot.name)) return;
              engine::Log::Info(slot.loaded + (slot.loadedWithResponse ? ad->GetResponseInfo().ToString() : ""));
              self.*slot.ad = ad;
              self.*slot.opened = false;
              self.*slot.closing = false;
              const bool verified = slot.verification == Verification::Always ||
                                    (slot.verification == Verification::WhenLoggedIn && ZorbelLoginSupport::IsLoggeds());
              // The options go on as soon as the ad is stored, before a show can use it.
              if (verified) ad->SetServerSideVerificationOptions(self.VerificationOptions());
              self.RegisterEventHandlers(ad, slot.format);
            }));
}

// ShowFullScreen saves the scale just before a show, and the close and failure handlers put it
// back. A game running at 0.5 therefore returns at 0.5, not at normal speed.
void ZorbelAdModAd::SaveTimeScale() { cachedTimeScale = engine::Time::TimeScale(); }
void ZorbelAdModAd::RestoreTimeScale() { engine::Time::SetTimeScale(cachedTimeScale); }

void ZorbelAdModAd::ReportRevenue(const platform::AdValue& value, const std::string& adType) {
  ZorbelSupport::Analytics.LogEventAdRevenue(static_cast<double>(value.valueMicros), value.currencyCode, adType);
}

void ZorbelAdModAd::InterstitialEvent(const Ad& ad) { RegisterEventHandlers(ad, AdFormat::Interstitial); }
void ZorbelAdModAd::RewardedAdEvents(const Ad& ad) { RegisterEventHandlers(ad, AdFormat::Rewarded); }

// Attaches the handlers that carry a show from its opening to its end. They are assigned, not
// added, so a second call on the same ad replaces them and no event is handled twice.
void ZorbelAdModAd::RegisterEventHandlers(const Ad& ad, AdFormat format) {
  const auto& slot = SlotOf(format);
  const std::string name = slot.name;  // the head of every log line below
  auto self = engine::MakeRef(this);
  auto& events = ad->events;
  if (slot.revenueTag) {
    events.onPaid = OnAdapter(self, [&slot](ZorbelAdModAd& a, const platform::AdValue& value) {
      a.ReportRevenue(value, slot.revenueTag);
    });
  } else {
    // Uses nothing of the adapter, so it needs no OnAdapter and still logs after the adapter is
    // gone; the name is copied into it.
    events.onPaid = [name](const platform::AdValue& value) { engine::Log::Info(PaidText(name, value)); };
  }
  events.onImpressionRecorded = OnAdapter(self, [&slot, name](ZorbelAdModAd& a) {
    engine::Log::Info(name + " recorded an impression.");
    Notify(a, slot.onImpression);
  });
  events.onClicked = OnAdapter(self, [&slot, name](ZorbelAdModAd& a) {
    engine::Log::Info(name + " was clicked.");
    Notify(a, slot.onClicked);
  });
  events.onOpened = OnAdapter(self, [&slot, name](ZorbelAdModAd& a) {
    engine::Log::Info(name + " full screen content opened.");
    a.*slot.opened = true;
    Notify(a, slot.onOpened);
  });
  events.onClosed = OnAdapter(self, [&slot, name](ZorbelAdModAd& a) {
    engine::Log::Info(name + " full screen content closed.");
    // The time scale and both flags are settled before the game's callbacks run, so a callback
    // that asks for another show no longer finds this one marked as open. The completion comes
    // last: success for an interstitial, failure for a rewarded ad that was closed before its
    // reward.
    a.RestoreTimeScale();
    a.*slot.opened = false;
    a.*slot.closing = true;
    Notify(a, slot.onClosed);
    Complete(a, slot, slot.closeCompletes);
  });
  events.onFailedToShow = OnAdapter(self, [&slot, name](ZorbelAdModAd& a, const platform::AdError& error) {
    engine::Log::Error(name + " failed to open full screen content with error : " + error.ToString());
    a.RestoreTimeScale();
    a.*slot.opened = false;
    a.*slot.closing = true;
    // Ends in failure for each format that has a pair, whatever `closeCompletes` says, and without
    // the `onClosed` notification, since nothing was closed.
    Complete(a, slot, Completion::Failure);
  });
  // An expired ad can no longer be shown: mark it closing so that the next pass replaces it.
  events.onExpired = OnAdapter(self, [&slot, name](ZorbelAdModAd& a) {
    engine::Log::Info(name + " expired.");
    // Only the mark is set: an expiry ends no show, so neither the callbacks nor the time scale
    // are touched.
    a.*slot.closing = true;
  });
}

// Asks the ad itself and not the closing mark, just as ShowFullScreen does, so the two agree on
// what can be shown.
bool ZorbelAdModAd::IsRewardedVideoAvailable() { return rewardedAd && rewardedAd->CanShowAd(); }

// One show: it fails at once with nothing showable or while another full-screen ad is up.
void ZorbelAdModAd::ShowFullScreen(AdFormat format, std::function<void(const platform::AdReward&)> onReward) {
  const auto& slot = SlotOf(format);
  if (IsFullScreenShowing()) {
    engine::Log::Error(std::string(slot.name) + " not shown: another full-screen ad is up.");
    // The caller still gets its answer, but `opened` is left as it is: the ad on screen may be of
    // this very format.
    Complete(*this, slot, Completion::Failure);
    return;
  }
  const auto& ad = this->*slot.ad;
  if (ad && ad->CanShowAd()) {
    if (slot.showing) engine::Log::Info(slot.showing);
    // Must come before Show: the close handler restores this value, and a scale read after the ad
    // has opened might no longer be the game's own.
    SaveTimeScale();
    ad->Show(std::move(onReward));
    this->*slot.opened = true;
    // An interstitial or app-open ad starts the idle wait again here; the rewarded ad does so only
    // once its reward is earned.
    if (slot.showRestartsIdle) currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
    return;
  }
  Write(slot.notReady);
  this->*slot.opened = false;
  Complete(*this, slot, Completion::Failure);
}

void ZorbelAdModAd::ShowInterstitialAd(std::string) { ShowFullScreen(AdFormat::Interstitial); }

void ZorbelAdModAd::ShowRewardAds(std::string) {
  // Success is given on the reward, because the close handler completes this format with failure.
  // The idle wait starts again too, so the player is not offered another ad straight after this
  // one.
  ShowFullScreen(AdFormat::Rewarded, OnAdapter(engine::MakeRef(this), [](ZorbelAdModAd& a, const platform::AdReward&) {
                   engine::Log::Info("Give reward to player !!");
                   a.currentRemainingIdleTimeUnitlAdOpen = a.maxIdleTime;
                   InvokeOnce(a.RewardedOnAdSuccess, a.RewardedOnAdFailed);
                 }));
}

void ZorbelAdModAd::ShowRewardIntersitialAds() {
  // Its success comes on close; the reward is only logged.
  ShowFullScreen(AdFormat::RewardedInterstitial, [](const platform::AdReward& reward) {
    // "%g" drops trailing zeros: an amount of 10.0 is logged as 10 and 0.5 as 0.5. Its six
    // significant digits fit well within the buffer.
    char amount[32];
    std::snprintf(amount, sizeof amount, "%g", reward.amount);
    engine::Log::Info("Rewarded interstitial ad rewarded the user. Type: " + reward.type + ", amount: " + amount + ".");
  });
}

void ZorbelAdModAd::ShowOpenAppAD() { ShowFullScreen(AdFormat::AppOpen); }

void ZorbelAdModAd::OnAppStateChanged(platform::AppState state) {
  engine::Log::Info("App State changed to : " + std::string(platform::ToString(state)));
  currentAppState = state;
  // A change in either direction starts the idle wait again, except under the open popup, whose
  // countdown goes on from where it stopped.
  if (!isPopupRewardInterstitialOpen) currentRemainingIdleTimeUnitlAdOpen = maxIdleTime;
  auto* user = ZorbelSupport::GetUser();
  // All of these must hold for the app-open ad to be considered. A return to the foreground that
  // fails one of them, for instance while a full-screen ad is up, only stamps the time below, just
  // as going to the background does.
  const bool returning = ZorbelSupport::IsLoggeds() && !(user && user->BuyNoAds()) && !IsFullScreenShowing() &&
                         state == platform::AppState::Foreground && !isPopupRewardInterstitialOpen;
  if (!returning) {
    minimizedAppTime = localClock();
    return;
  }
  // Only after the player has been away long enough.
  if (minimizedAppTime == Clock::time_point::min() ||
      localClock() >= minimizedAppTime + std::chrono::seconds(minimumAppOpenCountDown)) {
    // With a minimum of 30 seconds and a stamp at 12:00:00, a return at 12:00:20 shows nothing and
    // one at 12:00:30 shows the ad. A stamp still at the earliest possible time passes at once.
    ShowOpenAppAD();
  }
}

// The position is fixed when a view is created, so moving a loaded banner from BOTTOM to TOP means
// destroying it and loading a new one. Asking for the same position again only shows the view that
// is there.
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
  // The view is hidden, not destroyed, so a later ShowBanner at the same position brings it back
  // without a new request.
  if (bannerView) bannerView->Hide();
  SetIsBannerDisplay(false);
}

void ZorbelAdModAd::LoadBannerAd(platform::AdPosition adPosition) {
  // Only one view is held: the old one is destroyed before the new one takes over the pointer.
  if (bannerView) DestroyBannerAd();
  bannerView = AdNetwork::CreateBanner(bannerId, platform::AdSize::Banner(), adPosition);
  // Attached before LoadAd, so the outcome of the request cannot arrive unheard.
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
  // Needs an existing view, as the pointer is not tested; LoadBannerAd creates it just before the
  // call.
  auto& view = *bannerView;
  // The view is read from the adapter when the event arrives and not captured, since it may have
  // been destroyed by then; the response text is empty in that case. The two flags follow the
  // outcome of the load and not the request.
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
  // This handler and the four below it only log and use no adapter, so they are set without the
  // OnAdapter wrapper.
  view.onPaid = [](const platform::AdValue& value) { engine::Log::Info(PaidText("Banner view", value)); };
  view.onImpressionRecorded = [] { engine::Log::Info("Banner view recorded an impression."); };
  view.onClicked = [] { engine::Log::Info("Banner view was clicked."); };
  view.onOpened = [] { engine::Log::Info("Banner view full screen content opened."); };
  view.onClosed = [] { engine::Log::Info("Banner view full screen content closed."); };
}

}  // namespace Zorbel::SDK::Ads::GoogleAdsMob
