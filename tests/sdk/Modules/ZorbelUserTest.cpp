#include "sdk/Modules/ZorbelUser.h"

#include "engine/Core/Log.h"
#include "sdk/Modules/DataSave.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

class ZorbelUserTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    Script("/api/v1/user", [](const json&) { return sdktest::Envelope(json::object()); });
  }
  static json Account(json extra = json::object()) {
    json data = {{"id", "acc1"}, {"coin", 120}, {"gameData", sdktest::Base64("abc")}, {"adsCountdown", json::object()}};
    data.update(extra);
    return data;
  }
};

TEST_F(ZorbelUserTest, FirstRunFillsTheEmptyStoreAndPushesAtOnce) {
  auto user = ZorbelUser::FromServer(Account());
  EXPECT_EQ(user->Coin(), 120);
  EXPECT_EQ(user->GameData(), "abc");
  EXPECT_EQ(DataSave::GetInt("Coin", -1), 120);
  EXPECT_EQ(DataSave::GetString("GameData", "?"), "abc");
  driver->Step(2);
  auto pushes = SeenAt("/api/v1/user");
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].body["coin"], 120);
  EXPECT_EQ(pushes[0].body["gameData"], sdktest::Base64("abc"));
}

TEST_F(ZorbelUserTest, StoreWinsOnceItHoldsAnything) {
  DataSave::SetInt("Coin", 80);
  auto user = ZorbelUser::FromServer(Account({{"exp", 9}}));
  EXPECT_EQ(user->Coin(), 80);
  EXPECT_EQ(user->Exp(), 0);  // the store has no "Exp": its default, not the server's
  driver->Step(2);
  ASSERT_EQ(SeenAt("/api/v1/user").size(), 1u);
  EXPECT_EQ(SeenAt("/api/v1/user")[0].body["coin"], 80);
}

TEST_F(ZorbelUserTest, StoreHoldingOnlyOfflineServerEntriesCountsAsNotEmpty) {
  DataSave::SetInt("__coin", 40);
  auto user = ZorbelUser::FromServer(Account());
  EXPECT_EQ(user->Coin(), 0);
  EXPECT_EQ(user->GameData(), "");
}

TEST_F(ZorbelUserTest, MissingCooldownsAreLoggedOnceAndTheRestLoads) {
  auto data = Account({{"money", 7}, {"buyNoAds", true}});
  data.erase("adsCountdown");
  auto user = ZorbelUser::FromServer(data);
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(engine::Log::Contains("adsCountdown not found"));
  EXPECT_EQ(user->Money(), 7);
  EXPECT_TRUE(user->BuyNoAds());
  EXPECT_EQ(user->Id(), "acc1");
}

TEST_F(ZorbelUserTest, AMemberThatDoesNotConvertEndsTheLoadThere) {
  auto user = ZorbelUser::FromServer(Account({{"money", 5}, {"adsCountdown", {{"gameplayCD_x", 30}}}}));
  DataSave::SetInt("Coin", 80);
  int reloads = 0;
  user->onReLoadUser += ZorbelAction<>([&] { ++reloads; });
  engine::Log::Clear();
  user->LoadUser(Account({{"coin", 300}, {"money", "lots"}, {"win", 4}, {"adsCountdown", {{"gameplayCD_x", 99}}}}));
  EXPECT_EQ(user->Money(), 5);
  EXPECT_EQ(user->Coin(), 300);  // read before "money"; the store was not merged
  EXPECT_EQ(user->Win(), 0);
  EXPECT_EQ(user->adCooldownHelper.GetCooldown("gameplayCD_x"), 30);
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 1u);
}

TEST_F(ZorbelUserTest, ReloadKeepsKeyBlocksTheReplyLacks) {
  auto user = ZorbelUser::FromServer(Account({{"adMob", {{"bannerId", "b1"}, {"minimumAdCountdown", 30}}}, {"tapJoy", {{"key", "t"}}}}));
  int reloads = 0;
  user->onReLoadUser += ZorbelAction<>([&] { ++reloads; });
  user->LoadUser(Account());
  ASSERT_TRUE(user->adMob.has_value());
  EXPECT_EQ(user->adMob->bannerId, "b1");
  EXPECT_EQ(user->adMob->minimumAdCountdown, 30);
  EXPECT_EQ(user->tapJoy->ToString(), "key = t");
  EXPECT_EQ(reloads, 1);
}

TEST_F(ZorbelUserTest, GameDataThatIsNotBase64GivesTheEmptyText) {
  auto user = ZorbelUser::FromServer(Account({{"gameData", "%%%not base64"}}));
  EXPECT_EQ(user->GameData(), "");
}

TEST_F(ZorbelUserTest, GetConfigConvertsOrGivesTheDefault) {
  struct Case {
    const char* name;
    std::optional<json> config;
    int expected;
    std::size_t errors;
  };
  const Case cases[] = {{"number", json{{"number1", 5}}, 5, 0},
                        {"missing key", json{{"other", 1}}, 0, 0},
                        {"no configuration", std::nullopt, 0, 1},
                        {"not a number", json{{"number1", "five"}}, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = Account();
    if (c.config) data["gameConfig"] = *c.config;
    auto user = ZorbelUser::FromServer(data);
    engine::Log::Clear();
    EXPECT_EQ(user->GetConfig<int>("number1"), c.expected);
    EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), c.errors);
  }
}

TEST_F(ZorbelUserTest, OfflineAccountTextShowsAbsentValuesAsEmpty) {
  DataSave::SetInt("Coin", 3);
  auto user = ZorbelUser::FromLocalStore();
  EXPECT_EQ(user->ToString(),
            "User { id = , gamePackageId = , gameId = 0, deviceId = , adsId = , platform = Android, gameConfig = , "
            "locked = False, coin = 3, exp = 0, levelMapCurrent = 0, gameData = , tapJoy = , ironSource =  }");
  driver->Step(3);
  EXPECT_TRUE(seen.empty());  // the offline account starts no push
}

TEST_F(ZorbelUserTest, KeyRecordTextForms) {
  IronSourceKey iron{"b", "i", "r", "a"};
  EXPECT_EQ(iron.ToString(), "banner = b,interstitial = i,reward = rappId = a");
  EXPECT_EQ(FyberKey{"f"}.ToString(), "key = f");
}

}  // namespace

namespace {

TEST_F(ZorbelUserTest, TheAccountsCooldownsAreMergedInTheRepliesOrder) {
  // "z" comes first in the reply though it sorts last; the bad value after it stops the merge.
  auto user = ZorbelUser::FromServer(nlohmann::ordered_json::parse(R"({"id":"acc1","adsCountdown":{"z":9,"a":"x"}})"));
  EXPECT_EQ(user->adCooldownHelper.GetCooldown("z"), 9);
  EXPECT_EQ(user->adCooldownHelper.GetCooldown("a"), -1);
}

}  // namespace
