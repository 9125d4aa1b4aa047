/*
 * Plays a rewarded ad through the SDK while a real back-end process decides whether the reward
 * counts. The ad network posts its signed callback to the back-end, the SDK polls for the outcome,
 * and a confirmed shop reward makes the account read its money again. The tests cover a valid
 * callback, a wrongly signed one and a back-end that stops during the show. Set-up has to start
 * the back-end before log-in and log in before waiting for an ad.
 */
#include <memory>

#include "engine/Core/Settings.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "tests/sdk/support/BackendProcess.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using platform::AdNetwork;
using nlohmann::json;

namespace {

// Given both to the back-end's application record and to the network's settings; callbacks are
// accepted only while the two agree.
constexpr const char* CallbackSecret = "end-to-end-reward-callback-secret";

// A rewarded ad from the game's call to the coins: the adapter on the stand-in
// network, which sends its own signed reward callback to the real back-end
// program on loopback, and the SDK's poll that waits for the back-end's word.
class RewardedAdEndToEndTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // A skip leaves SetUp at once and the test body does not run, but TearDown still does, with
    // backend still null.
    if (std::string(WOODSPIN_SERVER_BINARY).empty()) GTEST_SKIP() << "the back-end program is not part of this build";
    // A confirmed Shop reward is worth 10 and starts a 300 s cooldown; the tests' expected money
    // and countdown come from these numbers.
    json application = {{"gameId", 7},
                        {"adMob",
                         {{"bannerId", "e2e-banner"}, {"interId", "e2e-inter"}, {"rewardedId", "e2e-rewarded"},
                          {"openId", "e2e-open"}, {"rewardedInterstitialKey", "e2e-rinter"}, {"minimumAdCountdown", 30}}},
                        {"cooldownSeconds", {{"gameplayCD", 60}, {"shopGemRewardCD", 300}}},
                        {"rewardMoney", {{"Normal", 0}, {"Shop", 10}}},
                        {"rewardCallbackSecret", CallbackSecret}};
    backend = std::make_unique<sdktest::BackendProcess>(folder / "backend", "com.woodspin.test", application);
    backend->Start();
    UseBackend(backend->Origin(), backend->CaFile());
    UseNetworkSecret(CallbackSecret);
    // The network calls the back-end itself, so it needs the address and certificate file
    // separately from the SDK.
    engine::Settings::Current().Set("adNetwork.backendUrl", backend->Origin());
    engine::Settings::Current().Set("adNetwork.caFile", backend->CaFile().string());
    AdNetwork::SetViewer(platform::ViewerAction::WatchToEnd);
    GoogleAdsMob::ZorbelAdModAd::InitializeOnLoad();
    ASSERT_TRUE(Await(ZorbelSupport::LoginAsync(), 30.0).isSuccess);
    // Showing needs a loaded ad, so each test starts only once one is available.
    ASSERT_TRUE(driver->RunUntil([] { return ZorbelSupport::IsRewardedVideoAvailable(); }, 10.0));
  }
  void TearDown() override {
    backend.reset();
    SdkFixture::TearDown();
  }
  static void UseNetworkSecret(const std::string& secret) { engine::Settings::Current().Set("adNetwork.secret", secret); }
  ZorbelResutlAds WatchAtTheShop() {
    return Await(ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Shop, "shopGemRewardCD", ""), 120.0);
  }
  // Asks the back-end directly, so the result does not depend on the amount held by the user
  // object. It needs a running back-end and a logged-in token.
  int ServerMoney() const {
    return backend->Request("GET", "/api/v1/user/money", ZorbelHttpSupport::Token())["data"].get<int>();
  }
  void FinishCallbacks() { ASSERT_TRUE(driver->RunUntil([] { return !AdNetwork::RewardCallbacksInFlight(); }, 60.0)); }

  std::unique_ptr<sdktest::BackendProcess> backend;
};

TEST_F(RewardedAdEndToEndTest, TheNetworksSignedCallbackConfirmsTheRewardOnceAndTheMoneyRises) {
  auto* user = ZorbelSupport::GetUser();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->Money(), 0);

  auto result = WatchAtTheShop();
  EXPECT_TRUE(result.isSuccess);
  ASSERT_EQ(AdNetwork::SentRewardCallbacks().size(), 1u);
  EXPECT_EQ(AdNetwork::SentRewardCallbacks()[0].status, 200) << AdNetwork::SentRewardCallbacks()[0].reply;
  // The shop's reward reads the money again: the back-end's rewardMoney.Shop.
  EXPECT_EQ(user->Money(), 10);
  // The cooldown starts at 300 s; the margin of 10 allows for the time that passes before this
  // line.
  EXPECT_GT(ZorbelSupport::GetAdCountDownInfo("shopGemRewardCD"), 290);

  // The same transaction sent again grants nothing.
  AdNetwork::ResendRewardCallback(0);
  FinishCallbacks();
  // The resend is recorded as a second entry, so entry 0 keeps the first answer. The size is
  // asserted first because entry 1 is read next.
  ASSERT_EQ(AdNetwork::SentRewardCallbacks().size(), 2u);
  EXPECT_EQ(AdNetwork::SentRewardCallbacks()[1].status, 409);
  EXPECT_EQ(ServerMoney(), 10);
}

TEST_F(RewardedAdEndToEndTest, ANetworkHoldingTheWrongSecretIsRefusedAndTheRequestFails) {
  // Only the network's side changes, after log-in and ad loading, so the 403 comes from the
  // callback's signature alone.
  UseNetworkSecret("not-the-back-ends-secret");
  EXPECT_FALSE(WatchAtTheShop().isSuccess);
  ASSERT_EQ(AdNetwork::SentRewardCallbacks().size(), 1u);
  EXPECT_EQ(AdNetwork::SentRewardCallbacks()[0].status, 403);
  EXPECT_EQ(ServerMoney(), 0);
  EXPECT_EQ(ZorbelSupport::GetUser()->Money(), 0);
}

TEST_F(RewardedAdEndToEndTest, ABackEndThatGoesDownDuringTheShowEndsTheRequestFailedAndTheGameRunsOn) {
  // The task is kept instead of awaited, so the test can stop the back-end while the ad is on
  // screen.
  auto task = ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Shop, "shopGemRewardCD", "");
  ASSERT_TRUE(driver->RunUntil([] { return AdNetwork::Showing() != nullptr; }, 30.0));
  backend->Stop();
  ASSERT_TRUE(driver->RunUntil([&] { return task.IsDone(); }, 120.0));
  EXPECT_FALSE(task.Result().isSuccess);
  ASSERT_EQ(AdNetwork::SentRewardCallbacks().size(), 1u);
  EXPECT_EQ(AdNetwork::SentRewardCallbacks()[0].status, 0);  // no reply came
  // Keeps the engine running after the failure, so a late reward or a crash would still show up
  // here.
  driver->RunFor(10.0);
  EXPECT_EQ(ZorbelSupport::GetUser()->Money(), 0);
}

}  // namespace
