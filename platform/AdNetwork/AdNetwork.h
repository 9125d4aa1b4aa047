#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/App/Engine.h"
#include "engine/Core/Listeners.h"
#include "engine/Core/Math.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/Ref.h"

namespace engine {
class Engine;
}

namespace platform {

// Stand-in for the phone's mobile advertising network. Ads load by unit id
// after a latency, may fail (no fill, network errors), show once and expire.
// A shown full-screen ad is drawn over the game in the window and takes the
// pointer while it is up; headless runs use a scripted viewer. Every event
// reaches its handler on the main thread in a later frame, never inside the
// call that caused it. Settings are "adNetwork.*" over data/platform/AdNetwork.json.

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen, Native };
std::string_view ToString(AdFormat format);

// Error codes as such networks document them.
enum class AdErrorCode {
  InternalError = 0,
  InvalidRequest = 1,
  NetworkError = 2,
  NoFill = 3,
  AdReused = 4,         // show: the ad was shown before
  AdExpired = 5,        // show: the ad outlived its lifetime
  AnotherAdShowing = 6, // show: a full-screen ad is up already
};

struct AdError {
  AdErrorCode code = AdErrorCode::InternalError;
  std::string message;
  std::string ToString() const;
};

enum class AdPrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

// A paid event: the value in millionths of the currency unit.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
  AdPrecision precision = AdPrecision::Unknown;
};

struct AdReward {
  std::string type;
  double amount = 0.0;
};

struct AdRequest {
  std::vector<std::string> keywords;
};

// Passed on to the publisher's server in the reward callback.
struct ServerSideVerificationOptions {
  std::string userId;
  std::string customData;
};

struct ResponseInfo {
  std::string responseId;
  std::string adapter = "test-network";
  std::string ToString() const;
};

enum class AppState { Background = 0, Foreground = 1 };
std::string_view ToString(AppState state);

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Size in density-independent points; the banner is the standard 320 x 50.
struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return {}; }
};

// What a viewer does with a shown full-screen ad.
enum class ViewerAction {
  Person,      // waits for the close button (the window's default)
  WatchToEnd,  // closes once the countdown has ended (the headless default)
  CloseEarly,  // closes before the countdown ends
  FailToShow,  // the ad fails to open
};

// Handlers a full-screen ad raises; unset handlers are skipped.
struct FullScreenAdEvents {
  std::function<void(const AdValue&)> onPaid;
  std::function<void()> onImpressionRecorded;
  std::function<void()> onClicked;
  std::function<void()> onOpened;
  std::function<void()> onClosed;
  std::function<void(const AdError&)> onFailedToShow;
  std::function<void()> onExpired;
};

class AdNetwork;

// One loaded interstitial, rewarded, rewarded-interstitial or app-open ad.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  AdFormat Format() const { return format_; }
  const std::string& UnitId() const { return unitId_; }
  const ResponseInfo& GetResponseInfo() const { return response_; }
  // Loaded, never shown, not expired and not destroyed.
  bool CanShowAd() const;
  bool IsExpired() const { return expired_; }
  // Rewarded formats: carried to the reward callback.
  void SetServerSideVerificationOptions(ServerSideVerificationOptions options) { verification_ = std::move(options); }
  const std::optional<ServerSideVerificationOptions>& VerificationOptions() const { return verification_; }
  // Shows the ad; rewarded formats call onUserEarnedReward once the viewer has earned it.
  void Show(std::function<void(const AdReward&)> onUserEarnedReward = {});
  // Drops the ad: it raises nothing more.
  void Destroy() { destroyed_ = true; }
  bool IsDestroyed() const { return destroyed_; }

  FullScreenAdEvents events;

 private:
  friend class AdNetwork;
  AdFormat format_ = AdFormat::Interstitial;
  std::string unitId_;
  ResponseInfo response_;
  std::optional<ServerSideVerificationOptions> verification_;
  double expiresAt_ = 0.0;  // real seconds of the engine clock
  bool shown_ = false;
  bool expired_ = false;
  bool destroyed_ = false;
};

// A banner strip at a position; drawn while loaded and shown.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  const std::string& UnitId() const { return unitId_; }
  AdPosition Position() const { return position_; }
  AdSize Size() const { return size_; }
  void LoadAd(AdRequest request);
  void Show();
  void Hide();
  void Destroy();
  bool IsLoaded() const { return loaded_; }
  bool IsVisible() const { return loaded_ && shown_ && !destroyed_; }
  bool IsDestroyed() const { return destroyed_; }
  const ResponseInfo& GetResponseInfo() const { return response_; }

  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onLoadFailed;
  std::function<void(const AdValue&)> onPaid;
  std::function<void()> onImpressionRecorded;
  std::function<void()> onClicked;
  std::function<void()> onOpened;
  std::function<void()> onClosed;

 private:
  friend class AdNetwork;
  std::string unitId_;
  AdSize size_;
  AdPosition position_ = AdPosition::Bottom;
  ResponseInfo response_;
  bool loaded_ = false;
  bool shown_ = true;
  bool destroyed_ = false;
  std::uint64_t generation_ = 0;  // a newer LoadAd supersedes an older one
};

// The parts of a native ad that the app shows in objects of its own and registers with the ad.
enum class NativeAsset { Icon, AdChoicesLogo, Headline, CallToAction, Advertiser };

// A native ad: the parts an app lays out itself.
class NativeAd : public std::enable_shared_from_this<NativeAd> {
 public:
  const std::string& UnitId() const { return unitId_; }
  std::string headline = "Test native ad";
  std::string body = "This is a test ad from the stand-in network.";
  std::string callToAction = "Open";
  std::string advertiser = "Test advertiser";
  engine::Color iconColor{0.2f, 0.6f, 1.f, 1.f};
  std::string image = "icon_diamond_pile_large";  // the ad's picture: a sprite of the generated art
  std::string adChoicesLogo = "ad_choices_logo";  // the network's AdChoices mark, shown beside every native ad
  const ResponseInfo& GetResponseInfo() const { return response_; }
  void Destroy() { destroyed_ = true; }
  bool IsDestroyed() const { return destroyed_; }

  // Registers the app's object that shows one part of the ad (replacing an earlier one for that
  // part). The network counts the ad's one impression in the first frame a registered object is
  // on screen, and a tap on any registered object is the ad's click.
  void RegisterView(NativeAsset asset, engine::Entity& view);
  engine::Entity* RegisteredView(NativeAsset asset) const;
  bool ImpressionRecorded() const { return impressionRecorded_; }
  // What the network does on a tap of a registered object.
  void RecordClick();

  std::function<void(const AdValue&)> onPaid;
  std::function<void()> onImpressionRecorded;
  std::function<void()> onClicked;

 private:
  friend class AdNetwork;
  void RecordImpression();
  bool AnyViewOnScreen() const;
  std::string unitId_;
  ResponseInfo response_;
  std::vector<std::pair<NativeAsset, engine::Ref<engine::Entity>>> views_;
  bool impressionRecorded_ = false;
  bool destroyed_ = false;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

// What the network saw of one load request (tests read these).
struct SeenLoad {
  AdFormat format;
  std::string unitId;
  std::vector<std::string> keywords;
};

// One reward callback the network sent to the publisher's server.
struct SentRewardCallback {
  std::string url;
  std::string body;   // the signed JSON body
  long status = 0;    // HTTP status; 0 when no reply came
  std::string reply;  // reply body, or the transfer's error
  bool done = false;
};

class AdNetwork : public engine::FrameSystem {
 public:
  struct Impl;
  AdNetwork();
  ~AdNetwork() override;

  // Adds the network to the engine once; programs and SDK fixtures call it.
  static AdNetwork& Install(engine::Engine& engine);
  // The engine's network; throws std::logic_error when none is installed.
  static AdNetwork& Get();
  static bool IsInstalled();

  // Starts the network; onComplete runs in a later frame.
  static void Initialize(std::function<void()> onComplete);
  static bool IsInitialised();

  static void LoadInterstitial(const std::string& unitId, AdRequest request, LoadCallback<FullScreenAd> callback);
  static void LoadRewarded(const std::string& unitId, AdRequest request, LoadCallback<FullScreenAd> callback);
  static void LoadRewardedInterstitial(const std::string& unitId, AdRequest request,
                                       LoadCallback<FullScreenAd> callback);
  static void LoadAppOpen(const std::string& unitId, AdRequest request, LoadCallback<FullScreenAd> callback);
  static void LoadNative(const std::string& unitId, AdRequest request, LoadCallback<NativeAd> callback);
  static std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);

  // Foreground and background, from the window's focus and minimise events;
  // each change is reported in a later frame.
  [[nodiscard]] static engine::Subscription SubscribeAppState(std::function<void(AppState)> listener);
  static AppState CurrentAppState();

  // The network's own test unit ids, by format (the settings' defaults).
  static std::string TestUnitId(AdFormat format);

  // Scripting and inspection for tests.
  // The next `count` loads of the format fail with `code`.
  static void ScriptLoadError(AdFormat format, AdErrorCode code, int count = 1);
  static void SetLoadLatency(AdFormat format, double seconds);
  static void SetViewer(ViewerAction action);
  static void SetPaidValue(AdFormat format, AdValue value);
  static const std::vector<SeenLoad>& SeenLoads();
  static const std::vector<SentRewardCallback>& SentRewardCallbacks();
  // Sends the body of an earlier reward callback again, as a network retry would.
  static void ResendRewardCallback(std::size_t index);
  static bool RewardCallbacksInFlight();
  // The full-screen ad on screen, or null.
  static FullScreenAd* Showing();
  // Real seconds left on the showing ad's countdown.
  static double CountdownLeft();
  // What the person in front of the window would do.
  static void ClickShowing();
  static void CloseShowing();
  static const std::vector<std::shared_ptr<BannerView>>& Banners();
  // The screen rectangles (pixels, origin top left) of the close button and a visible banner.
  static std::optional<std::pair<engine::Vec2, engine::Vec2>> CloseButtonRect();
  static std::optional<std::pair<engine::Vec2, engine::Vec2>> BannerRect();

  void BeginFrame() override;
  void PreUpdate() override;
  void Shutdown() override;

  // SDK-facing internals used by the ad objects.
  Impl& State() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
