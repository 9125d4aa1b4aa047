/*
 * Simulates an ad network inside the engine: ads load, show, pay, expire and fail on timers, with
 * outcomes taken from test scripts, settings and a data file. The ad classes and the static
 * AdNetwork functions are thin and reach one shared Impl through AdNetwork::Get(), which throws
 * until the network is installed. Results and ad events go to the app through Impl::Post, so they
 * arrive in a later frame and not inside the call that caused them. BeginFrame handles banners,
 * native impressions and input, while PreUpdate moves countdowns, rewards, closes and expiry on.
 */
#include "platform/AdNetwork/AdNetwork.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/App/Engine.h"
#include "engine/App/Input.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/World.h"
#include "engine/UI/PointerEvents.h"
#include "engine/Tasks/Scheduler.h"
#include "platform/AdNetwork/AdOverlay.h"
#include "platform/AdNetwork/RewardCallbackSender.h"
#include "platform/Device/DeviceInfo.h"

namespace platform {

namespace {

// The instance behind the static functions: set by the constructor, and cleared by the destructor
// only if it still points to the network being destroyed.
AdNetwork* current = nullptr;

// These names form setting keys such as "failLoads.banner" or "countdownSeconds.rewarded", so
// changing one cuts off the settings and data written for it. ToString gives the display text
// instead.
const char* SettingName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
    case AdFormat::AppOpen: return "appOpen";
    case AdFormat::Native: return "native";
  }
  return "unknown";
}

bool IsRewarded(AdFormat format) { return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial; }

// Countdowns and expiry need the real clock: Show may set the time scale to 0, and a scaled clock
// would then stand still under the ad.
double RealNow() { return engine::Scheduler::Now(engine::Clock::Real); }

// Receives the application's focus and minimise events for the network. The
// app's own full-screen activities (an offer wall) take its focus but leave it
// in the foreground, as a phone's process stays started under them.
class AppStateWatcher : public engine::Component {
 public:
  std::function<void(bool focused)> onFocus;
  std::function<void(bool paused)> onPause;

 protected:
  void OnApplicationFocus(bool focused) override {
    // Gains are dropped as well as losses while the app itself holds the focus, so the reported
    // app state does not move.
    if (engine::Engine::Get().FocusHeldInApp()) return;
    if (onFocus) onFocus(focused);
  }
  void OnApplicationPause(bool paused) override {
    if (onPause) onPause(paused);
  }
};

// Put on each object an app registers with a native ad: a tap on it is the ad's click.
class NativeAdTapArea : public engine::Component, public engine::PointerHandler {
 public:
  // Weak, so an object left in the scene does not keep its ad alive; a tap after the ad is gone
  // does nothing.
  std::weak_ptr<NativeAd> ad;
  void OnPointerClick(const engine::PointerEvent&) override {
    if (auto shown = ad.lock()) shown->RecordClick();
  }
};

}  // namespace

std::string_view ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    case AdFormat::AppOpen: return "App open";
    case AdFormat::Native: return "Native";
  }
  return "Unknown";
}

std::string_view ToString(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

std::string AdError::ToString() const {
  return "Code: " + std::to_string(static_cast<int>(code)) + ", Message: " + message;
}

std::string ResponseInfo::ToString() const { return "{ ResponseId: " + responseId + ", Adapter: " + adapter + " }"; }

// The showing full-screen ad, and one whose reward or close waits for its reward callback.
struct Viewing {
  // Shared, so the ad outlives the app's own handle until its last event is posted.
  std::shared_ptr<FullScreenAd> ad;
  std::function<void(const AdReward&)> onReward;
  double startedAt = 0.0;
  double countdown = 0.0;
  ViewerAction viewer = ViewerAction::WatchToEnd;
  bool earned = false;
  bool rewardPosted = false;
  // What the sender returned for this viewing's reward callback; empty when none was sent, and
  // then Deliver does not wait.
  std::optional<std::size_t> callback;
  bool closed = false;
  // Where the press began. A release counts only on the target that also took the press.
  bool pressedOnClose = false;
  bool pressedOnCreative = false;
};

struct AdNetwork::Impl {
  engine::Settings data;  // data/platform/AdNetwork.json
  // Each Post carries this source's token, so cancelling it drops the events still waiting. Some
  // of them hold a bare pointer or reference to this Impl and must not run after it is gone.
  engine::CancellationSource life;
  bool initialised = false;
  bool initialising = false;
  std::vector<std::function<void()>> onInitialised;

  // Used from the front, one per load of the format.
  std::map<AdFormat, std::vector<AdErrorCode>> scriptedErrors;
  std::map<AdFormat, double> latency;
  std::map<AdFormat, AdValue> paid;
  // Set by SetViewer; once set it overrides the "viewer" setting.
  std::optional<ViewerAction> viewer;
  std::vector<SeenLoad> seen;

  // Weak, so watching for expiry does not keep alive an ad that the app has dropped.
  std::vector<std::weak_ptr<FullScreenAd>> loaded;  // watched for expiry
  std::unique_ptr<Viewing> showing;
  std::unique_ptr<detail::FullScreenOverlay> overlay;
  std::vector<std::unique_ptr<Viewing>> finishing;  // closed, reward callback still out

  std::vector<std::weak_ptr<NativeAd>> registeredNatives;  // watched for their impression

  // Holds each banner alive until its Destroy, even if the app lets go of its own handle.
  std::vector<std::shared_ptr<BannerView>> banners;
  // Keyed by bare pointer; StepBanners removes the strip of a banner that has left the list above.
  std::map<BannerView*, std::unique_ptr<detail::BannerStrip>> strips;
  bool bannerPressed = false;

  detail::RewardCallbackSender sender;

  engine::Listeners<AppState> appStateListeners;
  engine::Ref<engine::Entity> watcher;
  bool focused = true;
  bool paused = false;
  AppState appState = AppState::Foreground;

  // A setting "adNetwork.KEY" (dotted), else the data file's value, else the fallback.
  template <class T>
  T Setting(const std::string& key, T fallback) const {
    return engine::Settings::Current().Get<T>("adNetwork." + key, data.Get<T>(key, std::move(fallback)));
  }

  // Runs `event` on the main thread in a later frame, after `delay` real seconds.
  void Post(std::function<void()> event, double delay = 0.0) {
    engine::DelayedCall(delay, std::move(event), life.Token(), engine::Clock::Real);
  }

  double LoadLatency(AdFormat format) const {
    auto it = latency.find(format);
    return it != latency.end() ? it->second : Setting<double>("loadSeconds", 0.5);
  }

  // The scripted outcome of the next load of a format.
  std::optional<AdError> NextLoadError(AdFormat format, const std::string& unitId) {
    // Checked before the script, so a load with an empty id does not use up a scripted error.
    if (unitId.empty()) return AdError{AdErrorCode::InvalidRequest, "Invalid request: the ad unit id is empty."};
    auto& errors = scriptedErrors[format];
    // A setting makes every load of the format fail with its code; a test script fails the next few.
    const int configured = Setting<int>(std::string("failLoads.") + SettingName(format), -1);
    if (errors.empty() && configured < 0) return std::nullopt;
    auto code = static_cast<AdErrorCode>(configured);
    // Scripted errors go before the setting. With two NoFill errors scripted and the setting at 3,
    // the next two loads report NoFill and the third reports code 3. With the setting at its
    // fallback of -1, that third load succeeds.
    if (!errors.empty()) {
      code = errors.front();
      errors.erase(errors.begin());
    }
    switch (code) {
      case AdErrorCode::NoFill: return AdError{code, "No fill."};
      case AdErrorCode::NetworkError: return AdError{code, "Network error."};
      default: return AdError{code, "Scripted load failure."};
    }
  }

  // A value from SetPaidValue wins whole; otherwise each part comes from its own setting. With
  // none set, an ad pays 1500 micros, which is 0.0015 USD.
  AdValue PaidValue(AdFormat format) const {
    if (auto it = paid.find(format); it != paid.end()) return it->second;
    return {Setting<std::int64_t>("paid.valueMicros", 1500), Setting<std::string>("paid.currencyCode", "USD"),
            static_cast<AdPrecision>(Setting<int>("paid.precision", 3))};
  }

  // SetViewer comes first, then the setting. "auto" and any name not listed here fall through to
  // the check for a window.
  ViewerAction Viewer() const {
    if (viewer) return *viewer;
    auto name = Setting<std::string>("viewer", "auto");
    if (name == "person") return ViewerAction::Person;
    if (name == "watch") return ViewerAction::WatchToEnd;
    if (name == "closeEarly") return ViewerAction::CloseEarly;
    if (name == "fail") return ViewerAction::FailToShow;
    // A window has someone in front of it; a headless run has nobody.
    return engine::RenderSystem::Find() ? ViewerAction::Person : ViewerAction::WatchToEnd;
  }

  double Countdown(AdFormat format) const {
    return Setting<double>(std::string("countdownSeconds.") + SettingName(format), IsRewarded(format) ? 15.0 : 5.0);
  }

  double Lifetime(AdFormat format) const {
    return Setting<double>(std::string("lifetimeSeconds.") + SettingName(format),
                           format == AdFormat::AppOpen ? 4 * 3600.0 : 3600.0);
  }

  ResponseInfo NewResponse() const { return {"test-" + NewRandomId().substr(0, 12)}; }

  void LoadFullScreen(AdFormat format, const std::string& unitId, AdRequest request, LoadCallback<FullScreenAd> callback) {
    // Recorded before the outcome is known, so SeenLoads lists failed loads too.
    seen.push_back({format, unitId, request.keywords});
    // The outcome is settled at the call and not when the delay ends, so scripted errors are used
    // up in call order even if the latency changes between loads.
    auto error = NextLoadError(format, unitId);
    Post(
        [this, format, unitId, error, callback = std::move(callback)] {
          if (error) {
            callback(nullptr, error);
            return;
          }
          auto ad = std::make_shared<FullScreenAd>();
          ad->format_ = format;
          ad->unitId_ = unitId;
          ad->response_ = NewResponse();
          // The lifetime runs from delivery, not from the load call, so a long latency does not
          // shorten it.
          ad->expiresAt_ = RealNow() + Lifetime(format);
          loaded.push_back(ad);
          callback(ad, std::nullopt);
        },
        LoadLatency(format));
  }

  // Starts a viewing or refuses it. A refusal is reported through onFailedToShow in a later frame,
  // and onReward is then never called.
  void Show(std::shared_ptr<FullScreenAd> ad, std::function<void(const AdReward&)> onReward) {
    auto fail = [this, ad](AdErrorCode code, std::string message) {
      Post([ad, error = AdError{code, std::move(message)}] {
        if (!ad->destroyed_ && ad->events.onFailedToShow) ad->events.onFailedToShow(error);
      });
    };
    // This refusal comes before shown_ is set, so the ad is not used up and can be shown once the
    // other one has closed.
    if (showing) return fail(AdErrorCode::AnotherAdShowing, "Another full-screen ad is showing.");
    if (ad->shown_) return fail(AdErrorCode::AdReused, "The ad has been shown already.");
    if (ad->expired_) return fail(AdErrorCode::AdExpired, "The ad has expired.");
    // Set before the viewer is asked, so a show that fails with FailToShow uses the ad up as well:
    // a second try reports AdReused.
    ad->shown_ = true;
    const auto viewer = Viewer();
    if (viewer == ViewerAction::FailToShow) return fail(AdErrorCode::InternalError, "The viewer could not open the ad.");
    // Takes the screen at once, although onOpened comes later; a second Show in the same frame
    // already gets AnotherAdShowing.
    showing = std::make_unique<Viewing>();
    showing->ad = ad;
    showing->onReward = std::move(onReward);
    showing->startedAt = RealNow();
    // Fixed for this viewing; a setting changed while the ad is up does not move its end.
    showing->countdown = Countdown(ad->format_);
    showing->viewer = viewer;
    overlay = std::make_unique<detail::FullScreenOverlay>(ad->format_, ad->unitId_);
    // As on a phone, the game behind a full-screen ad stops; the app restores its time scale.
    if (Setting<bool>("pauseGameWhileShowing", true)) engine::Time::SetTimeScale(0.f);
    const auto value = PaidValue(ad->format_);
    // One posted event carries all three, so the app hears opened, impression and paid in this
    // order within one frame. The value was read at the show, so a later SetPaidValue does not
    // affect it.
    Post([ad, value] {
      if (ad->destroyed_) return;
      if (ad->events.onOpened) ad->events.onOpened();
      if (ad->events.onImpressionRecorded) ad->events.onImpressionRecorded();
      if (ad->events.onPaid) ad->events.onPaid(value);
    });
  }

  bool CloseAvailable(const Viewing& viewing) const {
    // An interstitial keeps its close button back until its countdown ends;
    // rewarded ads may be closed at any time, forfeiting the reward.
    if (viewing.ad->format_ == AdFormat::Interstitial) return RealNow() - viewing.startedAt >= viewing.countdown;
    return true;
  }

  // The reward-callback key: the "secret" setting, else the first line of the file "secretFile" names.
  std::string Secret() const {
    return engine::SecretFromValueOrFile(Setting<std::string>("secret", ""), Setting<std::string>("secretFile", ""));
  }

  // Marks the reward as earned and, if the ad has verification options and a backend is set, sends
  // the signed callback. The mark comes first: on each early return the user still gets the
  // reward, just without a callback to wait for.
  void Earn(Viewing& viewing) {
    viewing.earned = true;
    const auto& options = viewing.ad->verification_;
    const auto secret = Secret();
    const auto backend = Setting<std::string>("backendUrl", "");
    if (!options || backend.empty()) return;
    if (secret.empty()) {
      engine::Log::Warning("Ad network: no reward-callback secret is set; the reward callback is not sent");
      return;
    }
    const auto amount = Setting<int>("reward.amount", 1);
    const auto item = Setting<std::string>("reward.type", "reward");
    const auto transactionId = "tx-" + NewRandomId();
    // The signature is made from the same five values as the body, so a change to one of them here
    // must be made in both places. The ordered type keeps the keys in the order written.
    nlohmann::ordered_json body = {
        {"transactionId", transactionId},
        {"userId", options->userId},
        {"customData", options->customData},
        {"rewardAmount", amount},
        {"rewardItem", item},
        {"signature", detail::SignRewardCallback(secret, transactionId, options->userId, options->customData, amount, item)}};
    viewing.callback = sender.Send(backend + "/api/v1/adnetwork/reward-callback", body.dump(), Setting<std::string>("caFile", ""),
                                   Setting<double>("callbackTimeoutSeconds", 10.0));
  }

  // Reports the reward once its callback has been answered (or none was sent),
  // then the close; true when the viewing is over.
  bool Deliver(Viewing& viewing) {
    // Deliver runs when the ad closes and then each PreUpdate while the viewing is in `finishing`.
    // An earned reward therefore reaches the app after the close, even if its callback was
    // answered while the ad was still up.
    if (viewing.earned && !viewing.rewardPosted) {
      // An unanswered callback holds back the close event too, so the app always hears of the
      // reward before onClosed.
      if (viewing.callback && !sender.Done(*viewing.callback)) return false;
      viewing.rewardPosted = true;
      AdReward reward{Setting<std::string>("reward.type", "reward"), Setting<double>("reward.amount", 1.0)};
      Post([ad = viewing.ad, onReward = viewing.onReward, reward] {
        if (!ad->destroyed_ && onReward) onReward(reward);
      });
    }
    if (!viewing.closed) return false;
    Post([ad = viewing.ad] {
      if (!ad->destroyed_ && ad->events.onClosed) ad->events.onClosed();
    });
    return true;
  }

  void CloseShowing() {
    if (!showing) return;
    // Must be set before Deliver, which reports a viewing as over only when it is closed.
    showing->closed = true;
    overlay.reset();
    // Moving the viewing out frees `showing`, so another ad can be shown while this one waits in
    // `finishing` for its callback.
    auto viewing = std::move(showing);
    if (!Deliver(*viewing)) finishing.push_back(std::move(viewing));
  }

  // A click leaves the ad open; only the event is posted.
  void ClickShowing() {
    if (!showing) return;
    Post([ad = showing->ad] {
      if (!ad->destroyed_ && ad->events.onClicked) ad->events.onClicked();
    });
  }

  std::string CountdownText(const Viewing& viewing) const {
    const double left = std::max(0.0, viewing.countdown - (RealNow() - viewing.startedAt));
    // Rounded up, so 4.2 seconds left reads as 5, and 0 appears only when the countdown is really
    // over.
    const auto seconds = std::to_string(static_cast<int>(std::ceil(left)));
    if (IsRewarded(viewing.ad->format_)) return viewing.earned ? "Reward earned - close the ad" : "Reward in " + seconds + " s";
    if (viewing.ad->format_ == AdFormat::AppOpen) return "Tap X to return to the app";
    return left > 0.0 ? "Close in " + seconds + " s" : "";
  }

  void StepShowing() {
    if (!showing) return;
    auto& viewing = *showing;
    const double elapsed = RealNow() - viewing.startedAt;
    // Comes before the close below: a WatchToEnd viewer earns and closes in the same frame, and in
    // the other order the ad would close without its reward.
    if (IsRewarded(viewing.ad->format_) && !viewing.earned && elapsed >= viewing.countdown) Earn(viewing);
    // Half the countdown caps the early close, so its moment falls before the reward. With the
    // default of 1 second, a 15-second countdown closes at 1, but a 1-second countdown closes at
    // 0.5.
    const double closeEarly = std::min(Setting<double>("closeEarlySeconds", 1.0), viewing.countdown / 2.0);
    // A Person viewer matches neither case, so the ad stays up until TakeInput or
    // AdNetwork::CloseShowing closes it.
    if ((viewing.viewer == ViewerAction::WatchToEnd && elapsed >= viewing.countdown) ||
        (viewing.viewer == ViewerAction::CloseEarly && elapsed >= closeEarly)) {
      CloseShowing();
      // `viewing` may have been destroyed by CloseShowing, so nothing below may touch it.
      return;
    }
    if (overlay) overlay->Update(CountdownText(viewing), CloseAvailable(viewing));
  }

  void StepExpiry() {
    const double now = RealNow();
    for (auto it = loaded.begin(); it != loaded.end();) {
      auto ad = it->lock();
      // An ad that has been shown leaves the watch list, so it cannot expire during its viewing.
      if (!ad || ad->shown_ || ad->destroyed_) {
        it = loaded.erase(it);
        continue;
      }
      if (now >= ad->expiresAt_) {
        ad->expired_ = true;
        it = loaded.erase(it);
        // The captured pointer keeps the ad alive until its expiry event has run.
        Post([ad] {
          if (!ad->destroyed_ && ad->events.onExpired) ad->events.onExpired();
        });
        continue;
      }
      ++it;
    }
  }

  // A registered native ad makes its impression the first frame one of its objects is on screen.
  void StepNatives() {
    // Returning true ends the watch, so an ad makes one impression at most; false looks again next
    // frame.
    std::erase_if(registeredNatives, [](const std::weak_ptr<NativeAd>& weak) {
      auto ad = weak.lock();
      if (!ad || ad->destroyed_ || ad->impressionRecorded_) return true;
      if (!ad->AnyViewOnScreen()) return false;
      ad->RecordImpression();
      return true;
    });
  }

  // Brings the strips in line with the banners' visibility: the first loop drops strips whose
  // banner is hidden or destroyed, the second makes the missing ones. Show and Hide only set a
  // flag, so a Hide and Show within one frame keep the strip and make no new impression.
  void StepBanners() {
    for (auto it = strips.begin(); it != strips.end();) {
      bool keep = false;
      for (auto& banner : banners) keep = keep || (banner.get() == it->first && banner->IsVisible());
      it = keep ? std::next(it) : strips.erase(it);
    }
    for (auto& banner : banners) {
      if (!banner->IsVisible() || strips.count(banner.get())) continue;
      strips[banner.get()] = std::make_unique<detail::BannerStrip>(banner->unitId_, banner->position_, banner->size_,
                                                                   Setting<float>("pixelsPerPoint", 2.625f));
      // Each time the strip comes on screen it makes an impression, and is paid for it.
      Post([banner, value = PaidValue(AdFormat::Banner)] {
        if (banner->destroyed_) return;
        if (banner->onImpressionRecorded) banner->onImpressionRecorded();
        if (banner->onPaid) banner->onPaid(value);
      });
    }
  }

  // The person in front of the window: the pointer and the back key go to a
  // showing ad (and taps on the banner to the banner) and never to the game.
  void TakeInput() {
    using engine::Input;
    const auto pointer = Input::MousePosition();
    if (showing && overlay) {
      auto& viewing = *showing;
      if (Input::GetMouseButtonDown()) {
        // The close button must be available at the press, not just at the release. With a
        // 5-second interstitial, a press at 4.9 and a release at 5.1 do not close it.
        viewing.pressedOnClose = CloseAvailable(viewing) && overlay->CloseRect().Contains(pointer);
        viewing.pressedOnCreative = overlay->CreativeRect().Contains(pointer);
      }
      // The release and the back key are read before EndFrame, which ends this frame's input so
      // that the game does not see it.
      const bool released = Input::GetMouseButtonUp();
      const bool back = Input::GetKeyDown(engine::Key::Back);
      Input::EndFrame();
      // The close button is tested before the creative, so where the two overlap a tap closes the
      // ad and is not also reported as a click.
      if ((released && viewing.pressedOnClose && overlay->CloseRect().Contains(pointer)) ||
          (back && CloseAvailable(viewing))) {
        CloseShowing();
      } else if (released && viewing.pressedOnCreative && overlay->CreativeRect().Contains(pointer)) {
        ClickShowing();
      }
      // While a full-screen ad is up, the banners get no input either.
      return;
    }
    for (auto& [banner, strip] : strips) {
      const bool over = strip->Rect().Contains(pointer);
      if (Input::GetMouseButtonDown() && over) {
        bannerPressed = true;
        Input::EndFrame();
        return;
      }
      // The release that ends a banner press is kept from the game as well, even if the pointer
      // has left the strip; in that case no click is posted.
      if (Input::GetMouseButtonUp() && bannerPressed) {
        bannerPressed = false;
        Input::EndFrame();
        if (!over) return;
        // The strip knows its banner by bare pointer. The search finds the shared one, which keeps
        // the banner alive until its click event has run.
        for (auto& view : banners) {
          if (view.get() != banner) continue;
          Post([view] {
            if (!view->destroyed_ && view->onClicked) view->onClicked();
          });
        }
        return;
      }
    }
  }

  // Foreground needs both focus and no pause. If focus is lost and a pause follows, the second
  // call finds the state already Background and reports nothing.
  void SetAppState(bool nowFocused, bool nowPaused) {
    focused = nowFocused;
    paused = nowPaused;
    const auto state = focused && !paused ? AppState::Foreground : AppState::Background;
    if (state == appState) return;
    appState = state;
    // The state is captured by value, so two quick changes reach the listeners as two events, each
    // with its own state.
    Post([this, state] { appStateListeners.Invoke(state); });
  }

  void EnsureWatcher() {
    // Does nothing when the watcher still exists or there is no engine, so it can be called again.
    if (watcher.Get() || !engine::Engine::Exists()) return;
    auto& world = engine::World::Get();
    auto& entity = world.CreateEntity("AdNetworkAppState");
    // Keeps the watcher through scene changes; without it, focus and pause events would stop at
    // the next scene load.
    world.DontDestroyOnLoad(entity);
    auto& component = entity.AddComponent<AppStateWatcher>();
    component.onFocus = [this](bool f) { SetAppState(f, paused); };
    component.onPause = [this](bool p) { SetAppState(focused, p); };
    watcher = entity.MakeRef();
  }
};

// Speaks for this ad alone. Show can still be refused because another ad is on screen.
bool FullScreenAd::CanShowAd() const { return !shown_ && !expired_ && !destroyed_; }

void FullScreenAd::Show(std::function<void(const AdReward&)> onUserEarnedReward) {
  // shared_from_this needs the ad to be owned by a shared_ptr, as the ones made in LoadFullScreen
  // are.
  AdNetwork::Get().State().Show(shared_from_this(), std::move(onUserEarnedReward));
}

void BannerView::LoadAd(AdRequest request) {
  auto& state = AdNetwork::Get().State();
  state.seen.push_back({AdFormat::Banner, unitId_, request.keywords});
  auto error = state.NextLoadError(AdFormat::Banner, unitId_);
  // Only the newest load counts. If one call gets generation 1 and a second gets 2 before the
  // first result arrives, that first result is dropped without any callback.
  const auto generation = ++generation_;
  state.Post(
      [self = shared_from_this(), error, generation, response = state.NewResponse()] {
        if (self->destroyed_ || generation != self->generation_) return;
        if (error) {
          // A failed reload also clears the loaded state left by an earlier success.
          self->loaded_ = false;
          if (self->onLoadFailed) self->onLoadFailed(*error);
          return;
        }
        self->loaded_ = true;
        self->response_ = response;
        if (self->onLoaded) self->onLoaded();
      },
      state.LoadLatency(AdFormat::Banner));
}

void BannerView::Show() { shown_ = true; }
void BannerView::Hide() { shown_ = false; }

void BannerView::Destroy() {
  // Events already posted test this flag and then do nothing.
  destroyed_ = true;
  // Lets a banner be destroyed after the network is gone, when Get would throw.
  if (!AdNetwork::IsInstalled()) return;
  auto& banners = AdNetwork::Get().State().banners;
  // The list may hold the last reference, so nothing after this may use the banner's members.
  std::erase_if(banners, [this](const std::shared_ptr<BannerView>& b) { return b.get() == this; });
}

void NativeAd::RegisterView(NativeAsset asset, engine::Entity& view) {
  // One view per asset: registering an asset again replaces its earlier view.
  std::erase_if(views_, [asset](const auto& registered) { return registered.first == asset; });
  views_.emplace_back(asset, view.MakeRef());
  auto* area = view.GetComponent<NativeAdTapArea>();
  if (!area) area = &view.AddComponent<NativeAdTapArea>();
  // An object that already has a tap area is pointed at this ad, so one reused for a newer ad
  // clicks for the newer one.
  area->ad = weak_from_this();
  auto& watched = AdNetwork::Get().State().registeredNatives;
  const bool known = std::any_of(watched.begin(), watched.end(), [this](const std::weak_ptr<NativeAd>& w) { return w.lock().get() == this; });
  // Not added twice when several assets are registered, nor again once the impression has been
  // made.
  if (!known && !impressionRecorded_) watched.push_back(weak_from_this());
}

engine::Entity* NativeAd::RegisteredView(NativeAsset asset) const {
  for (const auto& [registered, view] : views_) {
    if (registered == asset) return view.Get();
  }
  return nullptr;
}

bool NativeAd::AnyViewOnScreen() const {
  return std::any_of(views_.begin(), views_.end(), [](const auto& registered) {
    auto* view = registered.second.Get();
    // On screen here means active in the scene; position and visibility to a camera are not looked
    // at.
    return view && view->ActiveInHierarchy();
  });
}

void NativeAd::RecordImpression() {
  // Set at once and not in the posted event, so no second impression can start before that event
  // runs.
  impressionRecorded_ = true;
  auto& state = AdNetwork::Get().State();
  state.Post([self = shared_from_this(), value = state.PaidValue(AdFormat::Native)] {
    if (self->destroyed_) return;
    if (self->onImpressionRecorded) self->onImpressionRecorded();
    if (self->onPaid) self->onPaid(value);
  });
}

void NativeAd::RecordClick() {
  AdNetwork::Get().State().Post([self = shared_from_this()] {
    if (!self->destroyed_ && self->onClicked) self->onClicked();
  });
}

AdNetwork::AdNetwork() : impl_(std::make_unique<Impl>()) {
  auto file = engine::GameDataFolder() / "platform" / "AdNetwork.json";
  // The data file is optional; without it, values come from the engine's settings or the fallbacks
  // in the code.
  if (std::filesystem::exists(file)) impl_->data = engine::Settings(engine::ReadJsonFile(file));
  current = this;
}

AdNetwork::~AdNetwork() {
  impl_->life.Cancel();
  impl_->sender.JoinAll();
  if (current == this) current = nullptr;
}

AdNetwork& AdNetwork::Install(engine::Engine& engine) {
  // A repeated Install returns the network already there, with its state untouched.
  if (auto* existing = engine.GetSystem<AdNetwork>()) return *existing;
  auto& network = engine.AddSystem<AdNetwork>();
  network.impl_->EnsureWatcher();
  return network;
}

AdNetwork& AdNetwork::Get() {
  if (!current) throw std::logic_error("the ad network is not installed");
  return *current;
}

bool AdNetwork::IsInstalled() { return current != nullptr; }

// The first call starts the timer, calls made while it runs join the waiting list, and later ones
// are answered by a posted event. Each caller thus gets its own completion.
void AdNetwork::Initialize(std::function<void()> onComplete) {
  auto& state = Get().State();
  if (state.initialised) {
    state.Post(std::move(onComplete));
    return;
  }
  state.onInitialised.push_back(std::move(onComplete));
  if (state.initialising) return;
  state.initialising = true;
  state.Post(
      [&state] {
        state.initialised = true;
        // The list is moved out before the loop, and initialised is already true. A callback that
        // calls Initialize again is therefore posted and does not change the list being walked.
        auto waiting = std::move(state.onInitialised);
        for (auto& callback : waiting) {
          if (callback) callback();
        }
      },
      state.Setting<double>("initialiseSeconds", 0.2));
}

// Answers false, and does not throw, when no network is installed.
bool AdNetwork::IsInitialised() { return IsInstalled() && Get().State().initialised; }

void AdNetwork::LoadInterstitial(const std::string& unitId, AdRequest request, LoadCallback<FullScreenAd> callback) {
  Get().State().LoadFullScreen(AdFormat::Interstitial, unitId, std::move(request), std::move(callback));
}
void AdNetwork::LoadRewarded(const std::string& unitId, AdRequest request, LoadCallback<FullScreenAd> callback) {
  Get().State().LoadFullScreen(AdFormat::Rewarded, unitId, std::move(request), std::move(callback));
}
void AdNetwork::LoadRewardedInterstitial(const std::string& unitId, AdRequest request,
                                         LoadCallback<FullScreenAd> callback) {
  Get().State().LoadFullScreen(AdFormat::RewardedInterstitial, unitId, std::move(request), std::move(callback));
}
void AdNetwork::LoadAppOpen(const std::string& unitId, AdRequest request, LoadCallback<FullScreenAd> callback) {
  Get().State().LoadFullScreen(AdFormat::AppOpen, unitId, std::move(request), std::move(callback));
}

// Works like LoadFullScreen, but a native ad is not put on the expiry watch; its impression is
// watched for once RegisterView is called.
void AdNetwork::LoadNative(const std::string& unitId, AdRequest request, LoadCallback<NativeAd> callback) {
  auto& state = Get().State();
  state.seen.push_back({AdFormat::Native, unitId, request.keywords});
  auto error = state.NextLoadError(AdFormat::Native, unitId);
  state.Post(
      [&state, unitId, error, callback = std::move(callback)] {
        if (error) return callback(nullptr, error);
        auto ad = std::make_shared<NativeAd>();
        ad->unitId_ = unitId;
        // Each asset comes from its setting, else keeps the value a new NativeAd starts with.
        ad->headline = state.Setting<std::string>("native.headline", ad->headline);
        ad->body = state.Setting<std::string>("native.body", ad->body);
        ad->callToAction = state.Setting<std::string>("native.callToAction", ad->callToAction);
        ad->advertiser = state.Setting<std::string>("native.advertiser", ad->advertiser);
        ad->image = state.Setting<std::string>("native.image", ad->image);
        ad->adChoicesLogo = state.Setting<std::string>("native.adChoicesLogo", ad->adChoicesLogo);
        ad->response_ = state.NewResponse();
        callback(ad, std::nullopt);
      },
      state.LoadLatency(AdFormat::Native));
}

std::shared_ptr<BannerView> AdNetwork::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
  auto banner = std::make_shared<BannerView>();
  banner->unitId_ = unitId;
  banner->size_ = size;
  banner->position_ = position;
  Get().State().banners.push_back(banner);
  return banner;
}

engine::Subscription AdNetwork::SubscribeAppState(std::function<void(AppState)> listener) {
  return Get().State().appStateListeners.Subscribe(std::move(listener));
}
AppState AdNetwork::CurrentAppState() { return Get().State().appState; }

std::string AdNetwork::TestUnitId(AdFormat format) {
  const std::string fallback = std::string("test-network/") + SettingName(format);
  // Usable before Install, when it gives the plain name, such as "test-network/rewarded".
  if (!IsInstalled()) return fallback;
  return Get().State().Setting<std::string>(std::string("testUnitIds.") + SettingName(format), fallback);
}

// Adds to what is already scripted and does not replace it.
void AdNetwork::ScriptLoadError(AdFormat format, AdErrorCode code, int count) {
  auto& errors = Get().State().scriptedErrors[format];
  errors.insert(errors.end(), count, code);
}
void AdNetwork::SetLoadLatency(AdFormat format, double seconds) { Get().State().latency[format] = seconds; }
void AdNetwork::SetViewer(ViewerAction action) { Get().State().viewer = action; }
void AdNetwork::SetPaidValue(AdFormat format, AdValue value) { Get().State().paid[format] = std::move(value); }
const std::vector<SeenLoad>& AdNetwork::SeenLoads() { return Get().State().seen; }
const std::vector<SentRewardCallback>& AdNetwork::SentRewardCallbacks() { return Get().State().sender.Records(); }

void AdNetwork::ResendRewardCallback(std::size_t index) {
  auto& state = Get().State();
  // Copied, so the record stays valid whatever Send does to the list. The body goes out unchanged,
  // with the same transaction id and signature as before, and no viewing waits for its answer.
  auto record = state.sender.Records().at(index);
  state.sender.Send(record.url, record.body, state.Setting<std::string>("caFile", ""),
                    state.Setting<double>("callbackTimeoutSeconds", 10.0));
}

bool AdNetwork::RewardCallbacksInFlight() { return Get().State().sender.InFlight(); }

// Null as soon as the ad closes, even if its reward callback is still unanswered.
FullScreenAd* AdNetwork::Showing() {
  auto& state = Get().State();
  return state.showing ? state.showing->ad.get() : nullptr;
}

double AdNetwork::CountdownLeft() {
  auto& state = Get().State();
  if (!state.showing) return 0.0;
  return std::max(0.0, state.showing->countdown - (RealNow() - state.showing->startedAt));
}

void AdNetwork::ClickShowing() { Get().State().ClickShowing(); }
// Does not ask CloseAvailable, so it can close an interstitial whose countdown is still running.
void AdNetwork::CloseShowing() { Get().State().CloseShowing(); }
const std::vector<std::shared_ptr<BannerView>>& AdNetwork::Banners() { return Get().State().banners; }

// Gives the button's place even while the ad cannot be closed yet; empty when no full-screen ad is
// up.
std::optional<std::pair<engine::Vec2, engine::Vec2>> AdNetwork::CloseButtonRect() {
  auto& state = Get().State();
  if (!state.overlay) return std::nullopt;
  auto rect = state.overlay->CloseRect();
  return std::make_pair(rect.min, rect.max);
}

std::optional<std::pair<engine::Vec2, engine::Vec2>> AdNetwork::BannerRect() {
  auto& state = Get().State();
  if (state.strips.empty()) return std::nullopt;
  // With several banners on screen this is the first by pointer value, so which one it is can
  // differ between runs.
  auto rect = state.strips.begin()->second->Rect();
  return std::make_pair(rect.min, rect.max);
}

void AdNetwork::BeginFrame() {
  auto& state = *impl_;
  // Strips are updated before input is read, so a tap is tested against the banners visible now.
  state.StepBanners();
  state.StepNatives();
  state.TakeInput();
}

void AdNetwork::PreUpdate() {
  auto& state = *impl_;
  state.sender.Pace();
  state.StepShowing();
  // Tries the closed viewings again and removes each one whose close event has been posted.
  std::erase_if(state.finishing, [&](std::unique_ptr<Viewing>& viewing) { return state.Deliver(*viewing); });
  state.StepExpiry();
}

void AdNetwork::Shutdown() {
  // Cancelled first, so no waiting event runs against the overlay, strips or sender being taken
  // down below.
  impl_->life.Cancel();
  impl_->overlay.reset();
  impl_->strips.clear();
  impl_->sender.JoinAll();
}

}  // namespace platform
