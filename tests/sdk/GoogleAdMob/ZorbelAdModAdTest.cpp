/*
 * Runs the ad adapter behind the ZorbelSupport façade against the AdNetwork double and a scripted
 * back-end. A test sets load latencies and a viewer action, logs in, steps the engine, then
 * compares the requests seen, the log and the adapter's own ad fields. Latencies that matter to
 * the first requests have to be set before the log-in, because the frame right after it already
 * sends them. From then on a load pass runs at five-second intervals, and the waits in the tests
 * are chosen around that interval.
 */
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"

#include <algorithm>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "platform/Analytics/AnalyticsService.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using Zorbel::SDK::Ads::GoogleAdsMob::ZorbelAdModAd;
using platform::AdFormat;
using platform::AdNetwork;
using nlohmann::json;

namespace {

// The unit ids differ for each format, so a request seen by the network can be traced to the field
// it was read from. A record with this shape goes under "adMob" in the log-in reply.
const json Keys = {{"bannerId", "u-banner"}, {"interId", "u-inter"}, {"rewardedId", "u-rewarded"},
                   {"nativeId", "u-native"}, {"openId", "u-open"},   {"minimumAdCountdown", 5},
                   {"rewardedInterstitialKey", "u-rinter"}, {"rewardedInterstitialWaiting", 30},
                   {"rewardedInterstitialCountdown", 5}};

// The adapter on the stand-in network, behind the façade, with a scripted back-end.
class ZorbelAdModAdTest : public sdktest::SdkFixture {
 protected:
  // The base fixture comes first, then the adapter is created and the replies are scripted. The
  // two paths serve the rewarded flow: one hands out a reward id, the other answers the check made
  // after the reward is earned.
  void SetUp() override {
    SdkFixture::SetUp();
    ZorbelAdModAd::InitializeOnLoad();
    adapter = ZorbelAdModAd::Instance();
    // This is the default viewer; tests about early closing or a failed show replace it later.
    AdNetwork::SetViewer(platform::ViewerAction::WatchToEnd);
    ScriptText("/api/v1/user/type-ads", sdktest::Envelope({{"rewardId", "r1"}}));
    ScriptText("/api/v1/user/reward", sdktest::Envelope({{"adsCountdown", json::object()}}));
  }
  // The one step after the log-in is what sends the first requests, so callers can count loads as
  // soon as this returns.
  void LogInWithKeys(json keys = Keys) {
    LogInScripted({{"adMob", keys}, {"adsId", "ads-42"}});
    driver->Step();
  }
  // Counts requests made since the start of the test, not arrivals, and an empty unitId matches
  // any unit. The count only grows, so a test of a reload compares it with an earlier count.
  std::size_t Loads(AdFormat format, const std::string& unitId = "") const {
    const auto& loads = AdNetwork::SeenLoads();
    return std::count_if(loads.begin(), loads.end(),
                         [&](const auto& l) { return l.format == format && (unitId.empty() || l.unitId == unitId); });
  }
  // Returns void because ASSERT macros need that. The banner is not waited for: it is requested
  // when it is first shown, not by the passes.
  void WaitForFullScreenAds() {
    ASSERT_TRUE(driver->RunUntil(
        [&] { return adapter->interstitialAd && adapter->rewardedAd && adapter->appOpenAd && adapter->_rewardedInterstitialAd; },
        10.0));
  }

  // Set in SetUp and not owned here. Tests read its ad fields directly, since a non-null field is
  // how a loaded ad shows.
  ZorbelAdModAd* adapter = nullptr;
};

TEST_F(ZorbelAdModAdTest, TheFirstFrameAfterLogInRequestsEveryFormatAndPassesFollowEveryFiveUnscaledSeconds) {
  // The cast converts to the interface first, so the addresses of the same base are compared.
  EXPECT_EQ(&ZorbelSupport::Ads(), static_cast<IZorbelAds*>(adapter));
  for (auto format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen, AdFormat::RewardedInterstitial}) {
    AdNetwork::SetLoadLatency(format, 1000.0);  // nothing arrives, so every pass asks again
  }
  LogInWithKeys();
  EXPECT_EQ(Loads(AdFormat::Interstitial, "u-inter"), 1u);
  EXPECT_EQ(Loads(AdFormat::Rewarded, "u-rewarded"), 1u);
  EXPECT_EQ(Loads(AdFormat::AppOpen, "u-open"), 1u);
  EXPECT_EQ(Loads(AdFormat::RewardedInterstitial, "u-rinter"), 1u);
  // With scaled time frozen, a pass timed by it would not come again. At 4.9 s there are still the
  // 4 requests of the first pass; at 5.1 s a second pass has made them 8.
  engine::Time::SetTimeScale(0.f);
  driver->RunFor(4.9);
  EXPECT_EQ(AdNetwork::SeenLoads().size(), 4u);
  driver->RunFor(0.2);
  EXPECT_EQ(AdNetwork::SeenLoads().size(), 8u);
  // The interstitial and banner requests carry the keyword, rewarded ones do not.
  EXPECT_FALSE(AdNetwork::SeenLoads()[0].keywords.empty());
  // Relies on the order within a pass: index 0 is the interstitial request and index 1 the
  // rewarded one.
  EXPECT_TRUE(AdNetwork::SeenLoads()[1].keywords.empty());
}

// The missing record is reported once at log-in. Twelve seconds would cover passes at 5 and 10 s,
// yet none asks for an ad, and a show resolves to false instead of waiting or loading.
TEST_F(ZorbelAdModAdTest, AnAccountWithoutTheKeyRecordLeavesTheAdapterIdle) {
  LogInScripted({{"adsId", "ads-42"}});
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(engine::Log::Contains("no adMob key record"));
  driver->RunFor(12.0);
  EXPECT_TRUE(AdNetwork::SeenLoads().empty());
  EXPECT_FALSE(Await(ZorbelSupport::ShowInterstitialAdAsync("")));
  EXPECT_TRUE(AdNetwork::SeenLoads().empty());
}

TEST_F(ZorbelAdModAdTest, ARewardedAdWatchedToItsRewardIsConfirmedAndReportsRevenue) {
  LogInWithKeys();
  WaitForFullScreenAds();
  // The verification options have to be on the ad before it is shown: the user id is the account's
  // adsId from the log-in reply.
  ASSERT_TRUE(adapter->rewardedAd->VerificationOptions().has_value());
  EXPECT_EQ(adapter->rewardedAd->VerificationOptions()->userId, "ads-42");
  EXPECT_EQ(adapter->rewardedAd->VerificationOptions()->customData, "com.woodspin.test");
  EXPECT_TRUE(ZorbelSupport::IsRewardedVideoAvailable());
  engine::Log::Clear();

  EXPECT_TRUE(Await(ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal, "gameplayCD", ""), 60.0).isSuccess);
  int rewards = 0;
  // Adds 1 for each line equal to the text, so a reward granted twice would give 2 and fail.
  for (auto& line : engine::Log::Lines()) rewards += line.text == "Give reward to player !!";
  EXPECT_EQ(rewards, 1);
  // The flag is needed because the loop's checks would also pass if no revenue event had been
  // sent.
  bool revenue = false;
  for (auto& event : platform::AnalyticsService::SentEvents()) {
    if (event.name != "ad_revenue") continue;
    revenue = true;
    // Parameters are read by position, so reordering them in the event breaks this check: index 0
    // is the amount, index 3 the ad format.
    EXPECT_EQ(event.parameters[0].value, platform::AnalyticsValue(0.0015));
    EXPECT_EQ(event.parameters[3].value, platform::AnalyticsValue(std::string("rewarded_ad")));
  }
  EXPECT_TRUE(revenue);
  EXPECT_TRUE(adapter->closingRewardAd);

  // Closed before the reward: a failed record and no reward check.
  ASSERT_TRUE(driver->RunUntil([&] { return ZorbelSupport::IsRewardedVideoAvailable(); }, 10.0));
  AdNetwork::SetViewer(platform::ViewerAction::CloseEarly);
  // Forgets the requests of the first show, whose reward check would otherwise be found below.
  seen.clear();
  EXPECT_FALSE(Await(ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal, "gameplayCD", ""), 60.0).isSuccess);
  EXPECT_TRUE(SeenAt("/api/v1/user/reward").empty());
}

TEST_F(ZorbelAdModAdTest, ShowsFailAtOnceWithNothingLoadedOrAnotherAdUp) {
  // Three seconds keeps both formats pending right after the log-in, yet lets them arrive within
  // the ten-second wait further down.
  for (auto format : {AdFormat::Interstitial, AdFormat::Rewarded}) AdNetwork::SetLoadLatency(format, 3.0);
  LogInWithKeys();
  // Nothing loaded yet: fails in the same call and asks for nothing; the reload pass is the only loader.
  auto interstitial = ZorbelSupport::ShowInterstitialAdAsync("");
  ASSERT_TRUE(interstitial.IsDone());
  EXPECT_FALSE(interstitial.Result());
  EXPECT_FALSE(Await(ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal, "gameplayCD", "")).isSuccess);
  // Still the one request from the first pass: the refused show did not add its own.
  EXPECT_EQ(Loads(AdFormat::Interstitial), 1u);
  EXPECT_EQ(Loads(AdFormat::Rewarded), 1u);
  EXPECT_TRUE(engine::Log::Contains("Intersititial ad not ready!!"));

  WaitForFullScreenAds();
  auto reward = ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal, "gameplayCD", "");
  // The second show must be tried while an ad is on screen. The interstitial is loaded by now, so
  // its refusal can only come from the rewarded ad being up.
  ASSERT_TRUE(driver->RunUntil([] { return AdNetwork::Showing() != nullptr; }, 5.0));
  auto second = ZorbelSupport::ShowInterstitialAdAsync("");
  ASSERT_TRUE(second.IsDone());
  EXPECT_FALSE(second.Result());
  // The refused interstitial must not disturb the ad already running, which still ends with its
  // reward.
  ASSERT_TRUE(driver->RunUntil([&] { return reward.IsDone(); }, 60.0));
  EXPECT_TRUE(reward.Result().isSuccess);
}

TEST_F(ZorbelAdModAdTest, ARewardedInterstitialShownWithNothingLoadedFailsAtOnceAndLogsNothing) {
  AdNetwork::SetLoadLatency(AdFormat::RewardedInterstitial, 1000.0);
  LogInWithKeys();
  int failed = 0, succeeded = 0;
  // Both callbacks are counted because exactly one of them must run, and it must run inside the
  // call, before any frame is stepped.
  adapter->RewardedIntersitialOnAdFailed = [&] { ++failed; };
  adapter->RewardedIntersitialOnAdSuccess = [&] { ++succeeded; };
  engine::Log::Clear();
  adapter->ShowRewardIntersitialAds();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(succeeded, 0);
  // The streamed text is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(engine::Log::Lines().empty()) << engine::Log::Lines().front().text;
  driver->Step(2);
  EXPECT_EQ(Loads(AdFormat::RewardedInterstitial), 1u) << "the show asked for none";
}

// A load still out at the next pass is asked for again; when both arrive, the first ad is the one kept
// (it may be on screen by then) and the later one is destroyed rather than overwriting it.
TEST_F(ZorbelAdModAdTest, ASecondArrivalOfOneFormatKeepsTheFirstAd) {
  for (auto format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen, AdFormat::RewardedInterstitial}) {
    // Seven seconds lies between one pass and two. Requests go out at 0 and 5 s and arrive at 7
    // and 12 s, which leaves two loads of one format in flight together.
    AdNetwork::SetLoadLatency(format, 7.0);
  }
  LogInWithKeys();
  driver->RunFor(7.5);  // asked at 0 s and again at 5 s; the first arrived at 7 s
  ASSERT_EQ(Loads(AdFormat::Interstitial), 2u);
  // Pointers to the fields rather than copies, so that the later loop reads what the adapter holds
  // at that time.
  const std::vector<ZorbelAdModAd::Ad*> fields = {&adapter->interstitialAd, &adapter->rewardedAd, &adapter->appOpenAd,
                                                  &adapter->_rewardedInterstitialAd};
  std::vector<ZorbelAdModAd::Ad> first;
  for (auto* field : fields) {
    ASSERT_NE(*field, nullptr);
    first.push_back(*field);
  }
  driver->RunFor(5.0);  // the second ones have arrived
  // The pass at 10 s found an ad held and asked for nothing, so the count stays at 2.
  EXPECT_EQ(Loads(AdFormat::Interstitial), 2u);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(*fields[i], first[i]) << i;
    // The same pointer is not enough: the adapter could keep the first ad and still have destroyed
    // it instead of the late one.
    EXPECT_FALSE(first[i]->IsDestroyed()) << i;
  }
  EXPECT_TRUE(Await(ZorbelSupport::ShowInterstitialAdAsync(""), 30.0));
}

TEST_F(ZorbelAdModAdTest, TheTimeScaleIsRestoredAfterEveryFullScreenAd) {
  struct Case {
    const char* name;
    float gameScale;
    platform::ViewerAction viewer;
    bool shown;
  };
  // The paused game must return to 0, not to a fixed 1, and the failed show uses 0.5 so that a
  // reset to either 0 or 1 would be noticed.
  const Case cases[] = {{"paused game", 0.f, platform::ViewerAction::WatchToEnd, true},
                        {"running game", 1.f, platform::ViewerAction::WatchToEnd, true},
                        {"failed to show", 0.5f, platform::ViewerAction::FailToShow, false}};
  LogInWithKeys();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses up an ad, so the next waits for one that can still be shown. After the paused
    // case the scale is still 0, and the wait works only because passes run on unscaled time.
    ASSERT_TRUE(driver->RunUntil([&] { return adapter->interstitialAd && adapter->interstitialAd->CanShowAd(); }, 10.0));
    AdNetwork::SetViewer(c.viewer);
    engine::Time::SetTimeScale(c.gameScale);
    auto task = ZorbelSupport::ShowInterstitialAdAsync("");
    driver->Step(2);
    if (c.shown) {
      EXPECT_EQ(engine::Time::TimeScale(), 0.f);  // the game waits behind the ad
    }
    ASSERT_TRUE(driver->RunUntil([&] { return task.IsDone(); }, 30.0));
    EXPECT_EQ(task.Result(), c.shown);
    EXPECT_EQ(engine::Time::TimeScale(), c.gameScale);
  }
  EXPECT_TRUE(engine::Log::Contains("Interstitial ad paid 1500 USD."));
}

TEST_F(ZorbelAdModAdTest, AnExpiredAdIsReplacedByTheNextPass) {
  LogInWithKeys();
  WaitForFullScreenAds();
  const auto before = Loads(AdFormat::Interstitial);
  // Holding the old ad lets the test ask about it, and tell it from its successor, after the
  // adapter has let go of it.
  auto old = adapter->interstitialAd;
  // The limit on a frame's length has to be raised first, or the single frame of 3601 s, one
  // second past an hour, would be cut short and the ad would not expire.
  engine::Time::SetMaximumDeltaTime(4000.f);
  driver->GetEngine().RunFrame(3601.f);
  driver->Step(2);
  EXPECT_FALSE(old->CanShowAd());
  driver->RunFor(5.1);  // the next pass replaces it
  EXPECT_EQ(Loads(AdFormat::Interstitial), before + 1);
  ASSERT_TRUE(driver->RunUntil([&] { return adapter->interstitialAd && adapter->interstitialAd != old; }, 10.0));
  EXPECT_TRUE(Await(ZorbelSupport::ShowInterstitialAdAsync(""), 30.0));
}

TEST_F(ZorbelAdModAdTest, TheBannerLoadsOnceAndMovesBetweenPositions) {
  LogInWithKeys();
  ZorbelSupport::ShowBanner(ZorbelBannerPosition::BOTTOM, "Banner");
  ASSERT_TRUE(driver->RunUntil([] { return ZorbelSupport::IsLoadBanner(); }, 5.0));
  driver->Step(2);
  ASSERT_TRUE(AdNetwork::BannerRect().has_value());
  // The second corner is the lower one, and y grows downwards: a bottom banner ends at 1920 and a
  // top one starts at 0.
  EXPECT_NEAR(AdNetwork::BannerRect()->second.y, 1920.f, 1.f);
  ZorbelSupport::HideBanner();
  // The façade reports the banner hidden at once, while the network's rectangle is checked only
  // after two more frames.
  EXPECT_FALSE(ZorbelSupport::IsBannerDisplay());
  driver->Step(2);
  EXPECT_FALSE(AdNetwork::BannerRect().has_value());

  ZorbelSupport::ShowBanner(ZorbelBannerPosition::BOTTOM, "Banner");
  EXPECT_TRUE(ZorbelSupport::IsBannerDisplay());
  // Showing again at the same position reuses the hidden banner, so there is still one load. A
  // change of position destroys it and loads a new one, which makes two.
  EXPECT_EQ(Loads(AdFormat::Banner, "u-banner"), 1u);
  EXPECT_FALSE(engine::Log::Contains("Destroying banner Ad"));

  ZorbelSupport::ShowBanner(ZorbelBannerPosition::TOP, "Banner");
  EXPECT_TRUE(engine::Log::Contains("Destroying banner Ad"));
  EXPECT_EQ(Loads(AdFormat::Banner), 2u);
  ASSERT_EQ(AdNetwork::Banners().size(), 1u);
  EXPECT_EQ(AdNetwork::Banners()[0]->Position(), platform::AdPosition::Top);
  driver->RunFor(1.0);
  ASSERT_TRUE(AdNetwork::BannerRect().has_value());
  EXPECT_NEAR(AdNetwork::BannerRect()->first.y, 0.f, 1.f);
}

TEST_F(ZorbelAdModAdTest, AnAppOpenAdGreetsAPlayerWhoWasAwayLongEnough) {
  auto now = ZorbelAdModAd::Clock::now();
  LogInWithKeys();
  WaitForFullScreenAds();
  // The adapter now reads the local variable, so time away passes by adding to it instead of by
  // running frames.
  adapter->localClock = [&] { return now; };
  // One trip away and back. The log is cleared first so each check sees only its own return, and
  // frames are stepped on both sides of the clock change so pause and resume are each processed.
  auto awayFor = [&](int seconds) {
    engine::Log::Clear();
    driver->GetEngine().SetPaused(true);
    driver->Step(2);
    now += std::chrono::seconds(seconds);
    driver->GetEngine().SetPaused(false);
    driver->Step(2);
  };
  // Four seconds away is too short for an ad and six is enough.
  awayFor(4);
  EXPECT_FALSE(engine::Log::Contains("Showing app open ad."));
  awayFor(6);
  EXPECT_TRUE(engine::Log::Contains("Showing app open ad."));
  // The ad just shown has to close before the next trip, or the last part would run with it still
  // open.
  ASSERT_TRUE(driver->RunUntil([&] { return !adapter->onAppOpenAdOpened; }, 10.0));

  // Without an app-open ad held, coming back is only logged.
  adapter->appOpenAd.reset();
  // The unit id goes together with the ad, since a load pass would otherwise ask for u-open again
  // and could refill the field.
  adapter->openAppId.clear();
  awayFor(6);
  EXPECT_TRUE(engine::Log::Contains("App open ad is not ready yet."));
}

}  // namespace
