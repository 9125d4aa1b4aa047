/*
 * Checks the small value types of the ads code and the adapter that needs no network. Results and
 * rewards are compared through their text and JSON forms, and the null adapter must return tasks
 * that are already done. The callback lists are tested by letting each callback append a letter to
 * a string, so that one comparison shows both which callbacks ran and in what order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdk/Ads/ZorbelAdsNull.h"
#include "sdk/Ads/ZorbelReward.h"
#include "engine/App/HeadlessDriver.h"

using namespace Zorbel::SDK::Ads;

TEST(ZorbelResutlAdsTest, TextForms) {
  EXPECT_EQ(ZorbelResutlAds::CreateResultFail().ToString(), "AdResult { isSuccess = False, rewards = [null] }");
  auto withReward = ZorbelResutlAds::CreateResultSuccess();
  withReward.reward = ZorbelReward::FromJson(
      nlohmann::json{{"id", "r1"}, {"amount", 3}, {"isReceived", true}, {"user", "u1"}, {"isSuccess", true}});
  // The reward's own isSuccess is set above but is not part of the text.
  EXPECT_EQ(withReward.ToString(),
            "AdResult { isSuccess = True, rewards = [AdReward { id = r1, amount = 3, isReceived = True, user = u1 }] }");
}

TEST(ZorbelRewardTest, MissingMembersGiveDefaultsAndWrongTypesThrow) {
  auto empty = ZorbelReward::FromJson(nlohmann::json::object());
  EXPECT_EQ(empty.id, "");
  EXPECT_EQ(empty.amount, 0);
  EXPECT_FALSE(empty.isReceived);
  EXPECT_FALSE(empty.isSuccess);
  // A missing member falls back to its default, but a member of the wrong type throws, and so does
  // JSON that is not an object.
  EXPECT_THROW(ZorbelReward::FromJson(nlohmann::json{{"amount", "lots"}}), std::runtime_error);
  EXPECT_THROW(ZorbelReward::FromJson(nlohmann::json::array()), std::runtime_error);
}

TEST(ZorbelAdsNullTest, ShowsSucceedAtOnceWithoutTheNetwork) {
  engine::HeadlessDriver driver;
  ZorbelAdsNull ads;
  EXPECT_FALSE(ads.IsLoadBanner());
  EXPECT_FALSE(ads.IsBannerDisplay());
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());

  auto video = ads.ShowVideoRewardAsync(RewardAdsPosition::Normal, "gameplayCD", "");
  // No frame is stepped between the call and this check, so the task must be done when it is
  // returned.
  ASSERT_TRUE(video.IsDone());
  EXPECT_TRUE(video.Result().isSuccess);
  EXPECT_FALSE(video.Result().reward.has_value());
  auto interstitial = ads.ShowInterstitialAdAsync("");
  ASSERT_TRUE(interstitial.IsDone());
  EXPECT_TRUE(interstitial.Result());
  auto rewardedInterstitial = ads.ShowRewardIntersitialAsync();
  ASSERT_TRUE(rewardedInterstitial.IsDone());
  EXPECT_TRUE(rewardedInterstitial.Result().isSuccess);
  EXPECT_THROW(ads.ShowOpenAppAD(), std::logic_error);
}

TEST(ZorbelActionTest, CombinedCallbacksCanBeRemovedAgain) {
  std::string calls;
  ZorbelAction<int> first([&](int v) { calls += "a" + std::to_string(v); });
  ZorbelAction<int> second([&](int v) { calls += "b" + std::to_string(v); });
  ZorbelAdsNull ads;
  // Adding to the current list instead of replacing it keeps callbacks that are already
  // registered.
  ads.SetOnReceiveInterstitialRewardAdStatus(ads.OnReceiveInterstitialRewardAdStatus() +
                                             ZorbelAction<bool>([&](bool ok) { calls += ok ? "T" : "F"; }));
  ads.OnReceiveInterstitialRewardAdStatus()(true);

  // The list is a, b, a. Removing `first` takes the later a and leaves a, b, so the second call
  // gives a2b2.
  auto combined = first + second + first;
  combined(1);
  combined -= first;  // the last one added goes
  combined(2);
  combined -= ZorbelAction<int>([](int) {});  // an unknown callback changes nothing
  combined(3);
  EXPECT_EQ(calls, "Ta1b1a1a2b2a3b3");
}

// Calls follow the engine's listener rule, also through a list held by value:
// one removed by an earlier callback of the same call is not called, one added
// waits for the next call, and a copy changes apart from its original.
TEST(ZorbelActionTest, ChangesMadeWhileCallingFollowTheListenerRule) {
  std::string calls;
  ZorbelAction<> list;
  ZorbelAction<> second([&] { calls += "b"; });
  ZorbelAction<> late([&] { calls += "l"; });
  list += ZorbelAction<>([&] {
    calls += "a";
    list -= second;
    list += late;
  });
  list += second;
  // Copied before the first call, so it holds a and b. Calling it still runs the first callback,
  // which changes `list` and not the copy: `second` is no longer there to remove, `late` is added
  // once more, and b still runs from the copy.
  const ZorbelAction<> copy = list;
  list();
  EXPECT_EQ(calls, "a");
  calls.clear();
  copy();
  EXPECT_EQ(calls, "ab");
  EXPECT_EQ(list.Count(), 3u);  // the first, then `late` added by each call
  EXPECT_EQ(copy.Count(), 2u);
}
