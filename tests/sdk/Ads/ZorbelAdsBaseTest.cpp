/*
 * Drives the shared part of the ad adapters through ZorbelSupport, with a scripted backend and a
 * scripted ad network. A rewarded show first announces the ad at type-ads, then calls the
 * adapter's show hook, and after a reported reward asks the reward address until it confirms or
 * five checks have failed. A confirmation merges cooldowns into the user's table and in some cases
 * reads the money again. The tests judge this by the results, the requests kept in `seen` and the
 * log. Focus reloads and the claiming of a reward are tested here too.
 */
#include "sdk/Ads/ZorbelAdsBase.h"

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"
#include "sdk/Ads/ZorbelReward.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

// The log line written for each check without a confirmation. It is compared as a whole, so it has
// to match the adapter's text exactly.
constexpr const char* NoRewardYet = "không có phần thưởng, đang thử lại";
// The tests pass only "gameplayCD"; the announcement and the cooldown table use this full key with
// the app's id behind it.
const std::string GameplayKey = "gameplayCD_com.woodspin.test";

// An adapter whose network answers each show as scripted, a frame later, and
// does not clear its callbacks, so the base's own guard is what is tested.
class ScriptedAds : public ZorbelAdsBase {
 public:
  enum class Answer { Reward, RewardTwice, Fail, SuccessTwice };
  Answer answer = Answer::Reward;
  int shows = 0;
  // Set when the network answers, whatever the answer is; -1 until then.
  double rewardedAt = -1.0;

  void ShowRewardAds(std::string) override { Answer(RewardedOnAdSuccess, RewardedOnAdFailed); }
  void ShowRewardIntersitialAds() override { Answer(RewardedIntersitialOnAdSuccess, RewardedIntersitialOnAdFailed); }
  void ShowInterstitialAd(std::string) override { Answer(InterstitialOnAdSuccess, InterstitialOnAdFailed); }

 private:
  void Answer(Callback success, Callback failed) {
    ++shows;
    // Both callbacks are captured by copy, so the late answer calls the ones that were set when
    // the ad was shown. `answer` is read only when this runs, not at the show.
    engine::DelayedCall(0.0, [this, success, failed] {
      rewardedAt = engine::Time::UnscaledTimeSinceStart();
      switch (answer) {
        case Answer::Fail: failed(); break;
        case Answer::Reward: success(); break;
        // Both values do the same: two successes and then a failure, of which the caller may see
        // only the first.
        case Answer::RewardTwice:
        case Answer::SuccessTwice:
          success();
          success();
          failed();
          break;
      }
    });
  }
};

class ZorbelAdsBaseTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // This cooldown has nothing to do with the ads shown here; it is there to prove that later
    // merges keep other keys.
    LogInScripted({{"adsCountdown", {{"levelUpCD_com.woodspin.test", 50}}}});
    auto& entity = engine::World::Get().CreateEntity("Ads");
    ads = &entity.AddComponent<ScriptedAds>();
    ZorbelSupport::SetAds(ads);
    ScriptText("/api/v1/user/type-ads", sdktest::Envelope({{"rewardId", "r1"}}));
    // The login made requests and log lines of its own. Both are dropped so that the tests count
    // only what they cause.
    seen.clear();
    engine::Log::Clear();
  }
  // The reward check answers "pending" until attempt `confirmAt` (0: never), then `confirmed`.
  void ScriptRewardChecks(int confirmAt, json confirmed = {{"adsCountdown", json::object()}}) {
    Script("/api/v1/user/reward", [this, confirmAt, confirmed](const json&) {
      // The request being answered is already in `seen`, so with confirmAt 3 the first two checks
      // are told "pending" and the third is confirmed. Clearing `seen` starts this count again.
      bool yes = confirmAt > 0 && static_cast<int>(SeenAt("/api/v1/user/reward").size()) >= confirmAt;
      if (!yes) return std::optional<std::string>(sdktest::Envelope(nullptr, false, "REWARD_PENDING", "pending"));
      // A null `confirmed` gives a successful reply that has no data member at all.
      return std::optional<std::string>(confirmed.is_null() ? R"({"isSuccess":true,"statusCode":200})"
                                                           : sdktest::Envelope(confirmed));
    });
  }
  ZorbelResutlAds WatchVideo(RewardAdsPosition position = RewardAdsPosition::Normal) {
    return Await(ZorbelSupport::ShowVideoRewardAsync(position, "gameplayCD", ""), 60.0);
  }

  ScriptedAds* ads = nullptr;
};

TEST_F(ZorbelAdsBaseTest, ConfirmationOnTheThirdCheckComesAboutTwelveSecondsAfterTheReward) {
  ScriptRewardChecks(3);
  auto task = ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal, "gameplayCD", "");
  ASSERT_TRUE(driver->RunUntil([&] { return task.IsDone(); }, 60.0));
  // Measured from the network's answer, so the time for the announcement and the show is left out.
  const double elapsed = engine::Time::UnscaledTimeSinceStart() - ads->rewardedAt;
  EXPECT_TRUE(task.Result().isSuccess);
  EXPECT_EQ(SeenAt("/api/v1/user/reward").size(), 3u);
  EXPECT_GE(elapsed, 12.0);
  EXPECT_LT(elapsed, 12.5);
  auto announced = SeenAt("/api/v1/user/type-ads");
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].body, (json{{"typeAds", 0}, {"typeAdsCountdown", GameplayKey}}));
}

TEST_F(ZorbelAdsBaseTest, WithoutConfirmationFiveChecksFail) {
  ScriptRewardChecks(0);
  EXPECT_FALSE(WatchVideo().isSuccess);
  EXPECT_EQ(SeenAt("/api/v1/user/reward").size(), 5u);
  int lines = 0;
  // Each comparison adds 0 or 1, so other log lines do not count. Five checks must leave exactly
  // five of these lines.
  for (auto& line : engine::Log::Lines()) lines += line.text == NoRewardYet;
  EXPECT_EQ(lines, 5);
}

TEST_F(ZorbelAdsBaseTest, TheConfirmationsCooldownsAreMergedInTheRepliesOrder) {
  struct Case {
    const char* name;
    std::string reply;  // raw text, so that its members keep the order written here
    std::vector<std::pair<std::string, std::int32_t>> expected;
    const char* errorLine;
  };
  const std::string key = GameplayKey;
  const Case cases[] = {
      {"no data", R"({"isSuccess":true,"statusCode":200})", {{key, -1}}, "Data field is missing in response."},
      {"no adsCountdown", R"({"isSuccess":true,"data":{"id":"r1"}})", {{key, -1}}, "adsCountdown data is missing."},
      {"one key", R"({"isSuccess":true,"data":{"adsCountdown":{")" + key + R"(":120}}})", {{key, 120}}, nullptr},
      // The merge stops at the bad value; "z" comes first in the reply, so it is merged though it sorts last.
      {"bad value", R"({"isSuccess":true,"data":{"adsCountdown":{"z":9,"a":"x"}}})", {{"z", 9}, {"a", -1}}, nullptr},
  };
  // All cases fill the same table, so their order matters: the two that expect -1 for the gameplay
  // key must run before the one that sets it to 120.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptText("/api/v1/user/reward", c.reply);
    engine::Log::Clear();
    // The reward counts as confirmed even when the cooldowns are missing or cannot be read.
    EXPECT_TRUE(WatchVideo().isSuccess);
    auto& table = ZorbelSupport::GetUser()->adCooldownHelper;
    for (auto& [name, seconds] : c.expected) EXPECT_EQ(table.GetCooldown(name), seconds) << name;
    // It started at 50 and has been counting down since the login, so a lower bound is checked
    // instead of an exact value.
    EXPECT_GE(table.GetCooldown("levelUpCD_com.woodspin.test"), 40);  // other keys are kept
    if (c.errorLine) {
      EXPECT_TRUE(engine::Log::Contains(c.errorLine));
    }
  }
  // The merged cooldown counts down.
  driver->RunFor(3.0);
  // 120 less three seconds is 117; the bound of 118 leaves room for where the ticks fall.
  EXPECT_LE(ZorbelSupport::GetUser()->adCooldownHelper.GetCooldown(GameplayKey), 118);
}

TEST_F(ZorbelAdsBaseTest, AConfirmedRewardReadsTheMoneyAtTheShopAndForTheRewardedInterstitial) {
  ScriptText("/api/v1/user/reward", sdktest::Envelope({{"adsCountdown", json::object()}}));
  ScriptText("/api/v1/user/money", sdktest::Envelope(25));
  struct Case {
    const char* name;
    bool interstitial;
    RewardAdsPosition position;
    bool readsMoney;
  };
  for (auto c : {Case{"normal", false, RewardAdsPosition::Normal, false}, Case{"shop", false, RewardAdsPosition::Shop, true},
                 Case{"rewarded interstitial", true, RewardAdsPosition::Intersitial, true}}) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the money requests counted below belong to this show alone.
    seen.clear();
    auto result = c.interstitial ? Await(ZorbelSupport::ShowRewardIntersitialAsync(), 60.0) : WatchVideo(c.position);
    EXPECT_TRUE(result.isSuccess);
    EXPECT_EQ(SeenAt("/api/v1/user/money").size(), c.readsMoney ? 1u : 0u);
    if (c.readsMoney) {
      EXPECT_EQ(ZorbelSupport::GetUser()->Money(), 25);
    }
  }
  // The last case was the rewarded interstitial, whose announcement carries type 2 and no cooldown
  // key.
  EXPECT_EQ(SeenAt("/api/v1/user/type-ads").back().body, (json{{"typeAds", 2}}));
}

TEST_F(ZorbelAdsBaseTest, TheAnnouncementDecidesWhetherTheAdIsShown) {
  // Refused inside a successful transfer: shown all the same.
  ScriptText("/api/v1/user/type-ads", sdktest::Envelope(nullptr, false, "COOLDOWN", "refused"));
  // The network is made to fail, so the result is false either way; the count of shows is what
  // proves that the ad was shown.
  ads->answer = ScriptedAds::Answer::Fail;
  EXPECT_FALSE(WatchVideo().isSuccess);
  EXPECT_EQ(ads->shows, 1);
  // No connection: the show hook is never called, and the failure comes back.
  UseUnreachableBackend();
  EXPECT_FALSE(WatchVideo().isSuccess);
  EXPECT_FALSE(Await(ZorbelSupport::ShowRewardIntersitialAsync(), 60.0).isSuccess);
  // Still the one show from before: neither offline call reached the network.
  EXPECT_EQ(ads->shows, 1);
}

TEST_F(ZorbelAdsBaseTest, AReportedTwiceRewardPollsOnceAndCompletesOnce) {
  ScriptRewardChecks(1);
  ads->answer = ScriptedAds::Answer::RewardTwice;
  EXPECT_TRUE(WatchVideo().isSuccess);
  // The extra time lets a second round of checks show itself, had the repeated reward started one.
  driver->RunFor(30.0);
  EXPECT_EQ(SeenAt("/api/v1/user/reward").size(), 1u);

  // An interstitial network that reports success twice (and then a failure) completes once, with true.
  ads->answer = ScriptedAds::Answer::SuccessTwice;
  EXPECT_TRUE(Await(ZorbelSupport::ShowInterstitialAdAsync("")));
}

TEST_F(ZorbelAdsBaseTest, FocusReloadsTheAccountAtMostEveryFiveSecondsOfGameTime) {
  Script("/api/v1/user/info", [](const json&) { return sdktest::Envelope({{"id", "acc"}, {"adsCountdown", json::object()}}); });
  // Counts since the fixture cleared `seen`, so the login's requests are not included.
  auto infos = [&] { return SeenAt("/api/v1/user/info").size(); };
  driver->GetEngine().SetFocus(true);  // within the first 5 s of the run
  driver->Step(2);
  EXPECT_EQ(infos(), 0u);
  driver->RunFor(6.0);
  // Losing the focus and gaining it again gives one reload in all, so the loss does not ask for
  // one.
  driver->GetEngine().SetFocus(false);
  driver->GetEngine().SetFocus(true);
  driver->Step(3);
  EXPECT_EQ(infos(), 1u);
  driver->RunFor(3.0);
  driver->GetEngine().SetFocus(true);
  // Only three seconds have passed since the reload, so this focus is ignored.
  driver->Step(3);
  EXPECT_EQ(infos(), 1u);
  driver->RunFor(3.0);  // 6 s after the reload
  driver->GetEngine().SetFocus(true);
  driver->Step(3);
  EXPECT_EQ(infos(), 2u);
}

TEST_F(ZorbelAdsBaseTest, ARewardReceivedReplyFillsCoinFirstAndMarksTheRewardReceived) {
  struct Case {
    const char* name;
    std::string reply;
    bool success;
    std::int32_t coin, exp;
  };
  // -1 stands for a total that was not filled in. When a reply has both, only the coin is taken:
  // 70 and 9 give coin 70 and exp -1. A success without data still counts as received.
  const Case cases[] = {
      {"both totals", sdktest::Envelope({{"coin", 70}, {"exp", 9}}), true, 70, -1},
      {"exp only", sdktest::Envelope({{"exp", 9}}), true, -1, 9},
      {"no data", R"({"isSuccess":true,"statusCode":200})", true, -1, -1},
      {"refused", sdktest::Envelope(nullptr, false, "NO_REWARD", "none"), false, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptText("/api/v1/user/reward/received", c.reply);
    ZorbelReward reward;
    reward.id = "r7";
    auto record = Await(reward.ReceivedAsync());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->isSuccess, c.success);
    EXPECT_EQ(record->coin, c.coin);
    EXPECT_EQ(record->exp, c.exp);
    // The reward is marked only when the backend accepted the claim, so a refused one stays open.
    EXPECT_EQ(reward.isReceived, c.success);
    EXPECT_EQ(SeenAt("/api/v1/user/reward/received").back().body, (json{{"rewardId", "r7"}}));
  }
  // Not a JSON object: a failed record, and the reward stays not received.
  ScriptText("/api/v1/user/reward/received", "[1]");
  ZorbelReward reward;
  auto unreadable = Await(reward.ReceivedAsync());
  ASSERT_TRUE(unreadable.has_value());
  EXPECT_FALSE(unreadable->isSuccess);
  EXPECT_FALSE(reward.isReceived);
  // No connection: a failed record with the transfer's error text.
  UseUnreachableBackend();
  auto offline = Await(reward.ReceivedAsync(), 30.0);
  ASSERT_TRUE(offline.has_value());
  EXPECT_FALSE(offline->isSuccess);
  EXPECT_TRUE(offline->code.has_value());
  // There is no reply to take a code from, so code and message hold the same error text.
  EXPECT_EQ(offline->code, offline->message);
}

}  // namespace
