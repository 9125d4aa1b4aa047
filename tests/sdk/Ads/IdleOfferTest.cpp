// The ad adapter's idle rewarded-interstitial offer and its countdown popup, on the
// stand-in network, with a loopback probe for the connectivity check.
#include <memory>

#include "engine/App/Input.h"
#include "engine/Core/Time.h"
#include "engine/Scene/Entity.h"
#include "engine/UI/Label.h"
#include "engine/UI/UiTree.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "sdk/Ads/AdsRewardCountDownPopup.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "tests/sdk/support/LoopbackServer.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using Zorbel::SDK::Ads::GoogleAdsMob::ZorbelAdModAd;
using nlohmann::json;
using platform::AdNetwork;

namespace {

// Runs the adapter with a probe server on this machine, so the connectivity check makes a real
// request. The four callbacks of the offer write into `calls`, which lets the tests compare their
// order.
class IdleOfferTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    pki = testsupport::MakeTestPki(folder, "probe");
    probe = std::make_unique<testsupport::LoopbackServer>(pki);
    probe->Http().Get("/ok", [](const httplib::Request&, httplib::Response& response) { response.status = 200; });
    // The server runs before its origin is read, and both settings are in place before the adapter
    // starts.
    probe->Start();
    SetConfig("probeUrl", probe->Origin() + "/ok");
    SetConfig("caFile", pki.caFile.string());
    ScriptText("/api/v1/user/type-ads", sdktest::Envelope({{"rewardId", "r1"}}));
    ScriptText("/api/v1/user/reward", sdktest::Envelope({{"isSuccess", true}, {"adsCountdown", json::object()}}));
    StartAdapter();
  }
  void TearDown() override {
    probe.reset();
    SdkFixture::TearDown();
  }
  // The adapter of the current engine, with the game's four callbacks of the offer.
  void StartAdapter() {
    // The instance belongs to the current engine, so the pointer has to be fetched again by this
    // method after NewRun.
    ZorbelAdModAd::InitializeOnLoad();
    adapter = ZorbelAdModAd::Instance();
    AdNetwork::SetViewer(platform::ViewerAction::WatchToEnd);
    ZorbelSupport::RegisterORewardInterstitialAdEvent(IZorbelAds::Action([this] { calls.push_back("show popup"); }),
                                                      IZorbelAds::Action([this] { calls.push_back("close popup"); }),
                                                      IZorbelAds::Action([this] { calls.push_back("start ad"); }),
                                                      IZorbelAds::StatusAction([this](bool ok) {
                                                        calls.push_back(ok ? "rewarded" : "not rewarded");
                                                      }));
  }
  // Logs in with the offer's timings and waits until the network is up and a rewarded interstitial is loaded.
  void Ready(int waiting = 30, int countdown = 5) {
    LogInScripted({{"adMob",
                    {{"rewardedInterstitialKey", "u-rinter"},
                     {"rewardedInterstitialWaiting", waiting},
                     {"rewardedInterstitialCountdown", countdown}}},
                   {"adsId", "ads-42"}});
    // The pointer is tested before CanShowAd because the ad is absent until its load has finished.
    ASSERT_TRUE(driver->RunUntil(
        [&] { return ZorbelAdModAd::IsInstall && adapter->_rewardedInterstitialAd && adapter->_rewardedInterstitialAd->CanShowAd(); },
        10.0));
    // Login and loading take frames of their own, so the idle clock is filled up again here. The
    // frame counts in the tests start from this point.
    adapter->currentRemainingIdleTimeUnitlAdOpen = adapter->maxIdleTime;
  }
  // Frames stepped until `condition` holds (at most `limit`).
  int FramesUntil(const std::function<bool()>& condition, int limit) {
    // The condition is tested before each step: one that already holds gives 0, and one that never
    // holds gives `limit`.
    int frames = 0;
    while (!condition() && frames < limit) {
      driver->Step();
      ++frames;
    }
    return frames;
  }
  // Reads a static flag, so it can be asked even when no popup object exists.
  bool PopupOpen() const { return AdsRewardCountDownPopup::isShowing; }

  testsupport::TestPki pki;
  std::unique_ptr<testsupport::LoopbackServer> probe;
  ZorbelAdModAd* adapter = nullptr;
  std::vector<std::string> calls;
};

TEST_F(IdleOfferTest, UntouchedTheCheckStartsAfterTheIdleFramesAndThePopupTakesTheRewardAtZero) {
  Ready(30, 5);
  // 30 - (5 + 1) idle seconds at 0.02 s a frame: 1200 frames, 20 s at 60 frames a second.
  int untilCheck = FramesUntil([&] { return adapter->isCheckingInternetConnection; }, 2000);
  EXPECT_NEAR(untilCheck, 1200, 2);
  ASSERT_TRUE(driver->RunUntil([&] { return PopupOpen(); }, 30.0));
  driver->Step();
  auto* popup = AdsRewardCountDownPopup::Instance();
  ASSERT_NE(popup, nullptr);
  auto* text = engine::detail::FindByPath(popup->GetEntity(), "Panel/Timer/CountDownText");
  ASSERT_NE(text, nullptr);
  // With a countdown of 5 the popup opens when 5 + 1 seconds are left, so its first text is 6.
  EXPECT_EQ(text->GetComponent<engine::Label>()->Text(), "6");
  // The popup counts down the last six seconds (300 frames) and starts the ad itself.
  int untilReward = FramesUntil([&] { return !PopupOpen(); }, 400);
  // Six seconds at 0.02 a frame are 300 frames.
  EXPECT_NEAR(untilReward, 300, 3);
  // The popup is closed before the reward is settled, so the fourth callback needs a wait of its
  // own.
  ASSERT_TRUE(driver->RunUntil([&] { return calls.size() >= 4; }, 60.0));
  EXPECT_EQ(calls, (std::vector<std::string>{"show popup", "start ad", "close popup", "rewarded"}));
  EXPECT_FALSE(adapter->isCheckingInternetConnection);
}

TEST_F(IdleOfferTest, TouchesRestartTheIdleClockOnlyBeforeThePopupOpens) {
  // The check is due after 8 - (5 + 1) = 2 idle seconds, or 100 frames. One second of running is
  // 60 frames and takes the clock to about 6.8, so each touch below comes before the popup.
  Ready(8, 5);
  driver->RunFor(1.0);
  engine::Input::PointerDown({10.f, 10.f});
  driver->Step();
  EXPECT_FLOAT_EQ(adapter->currentRemainingIdleTimeUnitlAdOpen, 8.f);
  engine::Input::PointerUp({10.f, 10.f});
  // A quick click, pressed and released between two frames, is a touch too.
  driver->RunFor(1.0);
  engine::Input::PointerDown({10.f, 10.f});
  engine::Input::PointerUp({10.f, 10.f});
  driver->Step();
  EXPECT_FLOAT_EQ(adapter->currentRemainingIdleTimeUnitlAdOpen, 8.f);
  ASSERT_TRUE(driver->RunUntil([&] { return PopupOpen(); }, 30.0));
  // With the popup up a touch must not refill the clock: five frames with the pointer held still
  // take about 0.1 off it.
  float before = adapter->currentRemainingIdleTimeUnitlAdOpen;
  engine::Input::PointerDown({10.f, 10.f});
  driver->Step(5);
  engine::Input::PointerUp({10.f, 10.f});
  EXPECT_LT(adapter->currentRemainingIdleTimeUnitlAdOpen, before);
}

TEST_F(IdleOfferTest, ClosingThePopupStartsTheClockAgainWithoutAnAd) {
  Ready(8, 5);
  ASSERT_TRUE(driver->RunUntil([&] { return PopupOpen(); }, 30.0));
  AdsRewardCountDownPopup::Instance()->Close();
  driver->Step();
  // "start ad" is missing from the list because closing by hand gives up the offer.
  EXPECT_EQ(calls, (std::vector<std::string>{"show popup", "close popup"}));
  // The tolerance leaves room for a frame or two of 0.02 taken off after the refill.
  EXPECT_NEAR(adapter->currentRemainingIdleTimeUnitlAdOpen, 8.f, 0.05f);
  EXPECT_FALSE(adapter->isCheckingInternetConnection);
  // A second Open while open does nothing; the popup object is reused.
  auto* first = AdsRewardCountDownPopup::Instance();
  ASSERT_TRUE(driver->RunUntil([&] { return PopupOpen(); }, 30.0));
  AdsRewardCountDownPopup::Open();
  EXPECT_EQ(AdsRewardCountDownPopup::Instance(), first);
  // Two openings are counted, the first and the one after closing; the extra Open call adds none.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "show popup"), 2);
}

// The popup's state is the engine's: a run that ended with it up leaves the next run its own offer.
TEST_F(IdleOfferTest, ARunThatEndedWithThePopupUpLeavesTheNextRunItsOffer) {
  Ready(8, 5);
  ASSERT_TRUE(driver->RunUntil([&] { return PopupOpen(); }, 30.0));
  // From here until StartAdapter runs, `adapter` still points to the instance of the ended run and
  // must not be used.
  NewRun();
  EXPECT_FALSE(PopupOpen());
  EXPECT_EQ(AdsRewardCountDownPopup::Instance(), nullptr);
  // `calls` belongs to the fixture and outlives the engine, so what the first run recorded is
  // dropped by hand.
  calls.clear();
  StartAdapter();
  Ready(8, 5);
  ASSERT_TRUE(driver->RunUntil([&] { return PopupOpen(); }, 30.0));
  ASSERT_NE(AdsRewardCountDownPopup::Instance(), nullptr);
  // The static flag alone could be a leftover, so the popup object of this run is asked as well.
  EXPECT_TRUE(AdsRewardCountDownPopup::Instance()->IsOpen());
  EXPECT_EQ(calls, (std::vector<std::string>{"show popup"}));
}

TEST_F(IdleOfferTest, TheOfferNeverOpensWhenItMustNot) {
  // A waiting time of 0 switches the offer off. The other cases use 8 seconds, with which the
  // popup would open if nothing held it back.
  struct Case {
    const char* name;
    int waiting;
    std::function<void()> arrange;
  } cases[] = {
      {"offer off in the account", 0, [] {}},
      {"no connection", 8, [this] { SetConfig("probeUrl", "https://127.0.0.1:1/"); }},
      {"the game holds it (popup, loading screen)", 8, [] { ZorbelSupport::SetIdleOfferHold([] { return true; }); }},
      {"a full-screen ad is up", 8, [this] { adapter->onInstertialAdOpened = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ready(c.waiting, 5);
    // Arranged after Ready, which needs a normal login and a loaded ad. Fifteen seconds are about
    // 900 frames or 18 idle seconds, far beyond the 2 after which the check is due.
    c.arrange();
    driver->RunFor(15.0);
    EXPECT_FALSE(PopupOpen());
    EXPECT_TRUE(calls.empty());
    // The cases share one engine, so each arrangement is undone whichever case made it. `calls` is
    // not cleared, since it has to stay empty through all cases.
    ZorbelSupport::SetIdleOfferHold({});
    adapter->onInstertialAdOpened = false;
    SetConfig("probeUrl", probe->Origin() + "/ok");
  }
}

}  // namespace
