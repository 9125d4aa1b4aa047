/*
 * Drives the ad bridge and the ad cooldown display against the fixture's scripted ads and account
 * server, checking the order of callbacks, toasts and account reloads. In the bridge tests a call
 * gives back a task, Await runs it to its result, and callbacks made by Note write into one shared
 * event list. The countdown tests build their own hub, button and label, start the loop with
 * Forget and then move game time through the driver. Cooldowns live on the SDK's user, so those
 * tests log in before they start a countdown.
 */
#include <string>
#include <vector>

#include "engine/Core/Time.h"
#include "engine/Scene/World.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"
#include "game/frontend/AdCountDown.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Tapjoy/ZorbelSupportTapjoy.h"
#include "tests/game/support/FrontendFixture.h"

namespace game::testing {
namespace {

using Zorbel::SDK::Ads::ZorbelSupport;

// Starts with an account logged in, so a refused ad comes from the connection, the scripted ads or
// the account's rights, not from a missing account.
class AdManagerTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    LogIn();
  }
  AdManager& Bridge() { return AdManager::Instance(); }
  // Records the order in which things happen.
  std::vector<std::string> events;
  // The callback holds its own copy of the text but points back at the fixture, so it must not run
  // after the test has ended.
  AdManager::Callback Note(std::string what) {
    return [this, what] { events.push_back(what); };
  }
};

TEST_F(AdManagerTest, WithoutAConnectionNoAdIsAskedForAndNoCallbackRuns) {
  SetOnline(false);
  // Discards a popup that is already up, so the check at the end can be met by this call alone.
  TakeLostConnection();
  bool sawWait = false;
  auto call = Bridge().ShowVideoRewardAsync(Note("success"), Note("fail"), "gameplayCD");
  // Read before Await: the wait message has to be up as soon as the call returns. Afterwards it
  // would be down again, as the check below the Await shows.
  sawWait = ToastHelper::IsMessageStoppingGameShown();
  EXPECT_FALSE(Await(std::move(call)));
  EXPECT_TRUE(sawWait);
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
  EXPECT_TRUE(TakeLostConnection());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(ads.rewardCalls.empty());
}

// The façade answers an offer wall whose adapter is gone with false instead of
// throwing, so the bridge takes its wait message down and says so.
TEST_F(AdManagerTest, AnOfferWallWithoutItsAdapterTakesTheWaitMessageDown) {
  // The adapter may not exist in this run, and then there is nothing to destroy.
  if (auto* tapjoy = Zorbel::SDK::Ads::Tabjoy::ZorbelSupportTapjoy::Instance()) {
    engine::World::Get().Destroy(tapjoy->GetEntity());
  }
  driver_->Step(2);
  ASSERT_EQ(Zorbel::SDK::Ads::Tabjoy::ZorbelSupportTapjoy::Instance(), nullptr);
  TakeLostConnection();
  Await(Bridge().ShowTapJoyAsync(Note("shown")));
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
  EXPECT_TRUE(TakeLostConnection());
  EXPECT_TRUE(events.empty());
}

TEST_F(AdManagerTest, AFailedAdRunsTheFailureBeforeTheToast) {
  ToastHelper::ShowTempMessage("");  // the toast's state is watched from here
  // Longer than the toast stays up, so the text is empty again when the ad fails.
  driver_->RunFor(2.2);
  // The failure callback records the toast as it reads at that moment. An empty text there and "No
  // Ads Available" after the Await together prove that the callback ran first.
  auto call = Bridge().ShowVideoRewardAsync(Note("success"), [this] {
    events.push_back("fail, toast '" + ToastHelper::CurrentToast() + "'");
  }, "gameplayCD");
  EXPECT_FALSE(Await(std::move(call)));
  EXPECT_EQ(events, std::vector<std::string>{"fail, toast ''"});
  EXPECT_EQ(ToastHelper::CurrentToast(), "No Ads Available");
  ASSERT_EQ(ads.rewardCalls.size(), 1u);
  EXPECT_EQ(ads.rewardCalls[0].position, Zorbel::SDK::Ads::RewardAdsPosition::Normal);
  EXPECT_EQ(ads.rewardCalls[0].cooldownType, "gameplayCD");
}

TEST_F(AdManagerTest, AConfirmedRewardRunsTheSuccessOnceAndCreditsNothingItself) {
  ads.rewardConfirmed = true;
  const int coins = CurrencyManager::Instance().Coin();
  EXPECT_TRUE(Await(Bridge().ShowVideoRewardAsync(Note("success"), Note("fail"), "gameplayCD")));
  EXPECT_EQ(events, std::vector<std::string>{"success"});
  // The bridge reports the reward but leaves crediting to the success callback. Note credits
  // nothing, so the coins must stay as they were.
  EXPECT_EQ(CurrencyManager::Instance().Coin(), coins);
}

TEST_F(AdManagerTest, TheShopRewardRunsTheCallbackBeforeTheReloadAndThenMirrorsTheNewMoney) {
  ads.rewardConfirmed = true;
  // The account's money changes on the server when the reward is confirmed, so the client can
  // learn of the 12 only by reading the account again.
  ads.onConfirmedReward = [this] { serverMoney = 12; };
  CurrencyManager::Instance().Initialize();
  std::vector<int> diamonds;
  auto watch = CurrencyManager::Instance().OnDiamondChanged.Subscribe([&](int d) { diamonds.push_back(d); });
  std::size_t reloadsAtCallback = 0;
  // Counts the account reads made up to the callback. Exactly one more at the end means the reload
  // came after it: with 2 reads at the callback, the total must be 3.
  Await(Bridge().ShowVideoRewardInShopAsync([&] { reloadsAtCallback = SeenAt("/api/v1/user/info").size(); },
                                            "shopGemRewardCD"));
  EXPECT_EQ(SeenAt("/api/v1/user/info").size(), reloadsAtCallback + 1);
  ASSERT_FALSE(diamonds.empty());
  EXPECT_EQ(diamonds.back(), 12);
  EXPECT_EQ(ads.rewardCalls.at(0).position, Zorbel::SDK::Ads::RewardAdsPosition::Shop);
}

TEST_F(AdManagerTest, AFailedReloadAfterAShopRewardOpensTheLostConnectionPopup) {
  ads.rewardConfirmed = true;
  Unreachable("/api/v1/user/info");
  TakeLostConnection();
  // A null callback is allowed here; the reload is still tried and its failure still reported.
  Await(Bridge().ShowVideoRewardInShopAsync(nullptr, "shopGemRewardCD"));
  EXPECT_TRUE(TakeLostConnection());
}

TEST_F(AdManagerTest, TheNoAdsRightSkipsTheInterstitialWithoutAskingTheSdk) {
  ads.interstitialShown = true;
  // The control case: without the right the SDK is asked and the count goes to 1. It must still be
  // 1 after the second call, made with the right.
  EXPECT_TRUE(Await(Bridge().ShowInstertitialAdAsync()));
  EXPECT_EQ(ads.interstitialCalls, 1);
  LogIn({{"buyNoAds", true}});
  EXPECT_FALSE(Await(Bridge().ShowInstertitialAdAsync()));
  EXPECT_EQ(ads.interstitialCalls, 1);
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
}

class AdCountDownTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    auto& world = engine::World::Get();
    hub = &world.CreateEntity("Hub");
    button = &world.CreateEntity("Watch").AddComponent<engine::Button>();
    text = &world.CreateEntity("Text").AddComponent<engine::Label>();
    countDown = std::make_unique<AdCountDown>(hub, button, text, "shopCoinRewardCD");
  }
  // Changes the seconds on the SDK's user directly, without a log-in. The key is the cooldown's
  // name, an underscore and the application id.
  void Cooldown(int seconds) {
    ZorbelSupport::GetUser()->adCooldownHelper.AssignData(nlohmann::json{{"shopCoinRewardCD_com.woodspin.test", seconds}});
  }
  // The world owns these three; the fixture and the countdown only point at them.
  engine::Entity* hub = nullptr;
  engine::Button* button = nullptr;
  engine::Label* text = nullptr;
  std::unique_ptr<AdCountDown> countDown;
};

TEST_F(AdCountDownTest, FormatTimeIsMinutesAndSecondsWithoutLeadingZeros) {
  // Minutes are not carried into hours, so 3600 gives "60m 0s", and 125 gives 125 / 60 = 2 minutes
  // with 5 seconds left.
  const std::pair<int, const char*> cases[] = {{125, "2m 5s"}, {59, "0m 59s"}, {3600, "60m 0s"}, {1, "0m 1s"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(AdCountDown::FormatTime(seconds), text);
}

TEST_F(AdCountDownTest, ARunningCooldownHoldsTheButtonAndFollowsTheSdkToTheSecond) {
  LogIn({{"adsCountdown", {{"shopCoinRewardCD_com.woodspin.test", 125}}}});
  // The task runs up to its first wait inside this call, so the display can be checked before any
  // frame has passed.
  countDown->UpdateAdCountDown().Forget();
  EXPECT_TRUE(hub->ActiveSelf());
  EXPECT_FALSE(button->Interactable());
  EXPECT_EQ(text->Text(), "2m 5s");
  // Each second of game time the label reads the SDK's value again.
  for (int second = 1; second <= 3; ++second) {
    driver_->RunFor(1.0);
    driver_->Step();
    // Compared with the SDK's own value and not a fixed text, so the label may not keep a count of
    // its own that drifts away.
    EXPECT_EQ(text->Text(), AdCountDown::FormatTime(ZorbelSupport::GetAdCountDownInfo("shopCoinRewardCD")));
  }
  // A second start while it runs changes nothing.
  Cooldown(30);
  countDown->UpdateAdCountDown().Forget();
  // A second loop would have written the new 30 seconds at once; the running one leaves the label
  // alone until its next tick.
  EXPECT_NE(text->Text(), "0m 30s");
  Cooldown(0);
  // A little over one second, so the running loop ticks once, reads zero and frees the button.
  driver_->RunFor(1.1);
  EXPECT_FALSE(hub->ActiveSelf());
  EXPECT_TRUE(button->Interactable());
  EXPECT_FALSE(countDown->IsRunning());
}

TEST_F(AdCountDownTest, NoCooldownOrAnUnknownOneLeavesTheButtonFree) {
  struct Case {
    const char* name;
    nlohmann::json countdowns;
  };
  const Case cases[] = {{"zero", {{"shopCoinRewardCD_com.woodspin.test", 0}}}, {"unknown key", nlohmann::json::object()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both are set to the opposite of what is expected, so the checks pass only if the call itself
    // writes them.
    hub->SetActive(true);
    button->SetInteractable(false);
    accountExtra["adsCountdown"] = c.countdowns;
    LogIn();
    countDown->UpdateAdCountDown().Forget();
    EXPECT_FALSE(hub->ActiveSelf());
    EXPECT_TRUE(button->Interactable());
    EXPECT_FALSE(countDown->IsRunning());
  }
}

TEST_F(AdCountDownTest, StoppingEndsTheLoopAndLeavesTheDisplayForAFreshStart) {
  LogIn({{"adsCountdown", {{"shopCoinRewardCD_com.woodspin.test", 125}}}});
  countDown->UpdateAdCountDown().Forget();
  countDown->StopAdCountDown();
  EXPECT_FALSE(countDown->IsRunning());
  // A loop still alive would read this zero within the 1.5 seconds, hide the hub and free the
  // button.
  Cooldown(0);
  driver_->RunFor(1.5);
  EXPECT_TRUE(hub->ActiveSelf());  // the stopped loop touched nothing
  EXPECT_FALSE(button->Interactable());
  Cooldown(70);
  countDown->UpdateAdCountDown().Forget();
  EXPECT_TRUE(countDown->IsRunning());
  EXPECT_EQ(text->Text(), "1m 10s");
}

}  // namespace
}  // namespace game::testing
