/*
 * Exercises the simulated back-end, which answers account requests from DataSave entries whose
 * names start with two underscores. The first tests ask it directly by path and compare the reply
 * envelope; the offline ones switch it on and run the real log-in and account calls over it. Names
 * without the underscores, such as Coin, belong to the device's side, so a test can make the two
 * sides disagree and see which one is followed.
 */
#include "sdk/Modules/FakeServer.h"

#include "platform/Device/DeviceInfo.h"

#include "engine/Core/Log.h"

#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

class FakeServerTest : public sdktest::SdkFixture {
 protected:
  // Passes on the absence of a reply as nullopt, so a path that is not answered can be told from
  // one that answers with empty data.
  static std::optional<json> Ask(const std::string& path, const json& body = json::object()) {
    auto text = FakeServer::Instance.GetFakeUrl(path, body.dump());
    if (!text) return std::nullopt;
    return json::parse(*text);
  }
};

TEST_F(FakeServerTest, PathTable) {
  // Starting values for the sums in the table: 40 + 5 gives 45 coins, and 10 - 3 gives 7 money.
  DataSave::SetInt("__coin", 40);
  DataSave::SetInt("__money", 10);
  struct Case {
    const char* path;
    json body;
    std::optional<json> data;  // absent: no reply text
    const char* code;
  };
  // The rows run in order on one stored account, so their order matters: the second win-lose row
  // still expects the win counted by the first.
  const Case cases[] = {
      {"/api/v1/user/coin", {{"coin", 5}}, json{{"coin", 45}}, "UPDATE_SUCCESS"},
      {"/api/v1/user/exp", {{"exp", 2}}, json{{"exp", 2}}, "UPDATE_SUCCESS"},
      {"/api/v1/user/level-map-current", {{"levelMapCurrent", 3}}, json{{"levelMapCurrent", 3}}, "UPDATE_SUCCESS"},
      {"/api/v1/user/win-lose", {{"result", true}}, json{{"win", 1}, {"lose", 0}}, "UPDATE_SUCCESS"},
      {"/api/v1/user/win-lose", {{"result", false}}, json{{"win", 1}, {"lose", 1}}, "UPDATE_SUCCESS"},
      {"/api/v1/user/money", {{"money", -3}}, json{{"money", 7}}, "UPDATE_SUCCESS"},
      {"/api/v1/user/sync", {{"gameData", "eHl6"}}, json::object(), "UPDATE_SUCCESS"},
      {"/api/v1/user/reward", json::object(), json{{"amount", 1}, {"isSuccess", true}, {"user", "66ab55b4c5f1e2a3b4c5d6e8"}, {"id", "66ab5e01d2c3b4a5968778f9"}}, "GET_SUCCESS"},
      {"/api/v1/user/reward/received", {{"rewardId", "r"}}, json{{"coin", 1}, {"money", 701}}, "UPDATE_SUCCESS"},
      {"/api/v1/user/type-ads", {{"typeAds", 0}}, json{{"rewardId", "66ab5e01d2c3b4a5968778f9"}}, "UPDATE_SUCCESS"},
      {"/api/v1/user/tapjoy-click", json::object(), std::nullopt, nullptr},
      {"/api/v1/user/unknown", json::object(), std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body.dump());
    auto reply = Ask(c.path, c.body);
    // Checked before the reply is used; rows without data end here, which is why their code can be
    // null.
    ASSERT_EQ(reply.has_value(), c.data.has_value());
    if (!reply) continue;
    EXPECT_EQ((*reply)["data"], *c.data);
    EXPECT_EQ((*reply)["isSuccess"], true);
    EXPECT_EQ((*reply)["statusCode"], 200);
    EXPECT_EQ((*reply)["success"]["code"], c.code);
  }
  // The game data is stored exactly as it was sent, still encoded.
  EXPECT_EQ(DataSave::GetString("__gameData", ""), "eHl6");
  // A body that is not an object ends in an exception, not in a reply with an error code.
  EXPECT_THROW(Ask("/api/v1/user/coin", json::array()), std::exception);
}

TEST_F(FakeServerTest, FreshDeviceLogInAndPushedProgress) {
  // Set before the log-in, whose reply has to carry this text as a JSON object and not as a
  // string.
  SetConfig("gameConfig", R"({"number1": 5})");
  auto first = Ask("/api/v1/user/login", {{"adsId", "ads"}, {"gamePackageId", "pkg"}, {"deviceId", "dev"}, {"platform", 0}});
  ASSERT_TRUE(first);
  const auto& data = (*first)["data"];
  // A device with no stored entries must get real zeros, since a missing field would not compare
  // equal to 0.
  for (const char* number : {"coin", "money", "exp", "levelMapCurrent", "win", "lose", "gameId", "__v"}) EXPECT_EQ(data[number], 0) << number;
  EXPECT_TRUE(data["gameData"].is_null());
  EXPECT_EQ(data["gameConfig"], (json{{"number1", 5}}));
  EXPECT_EQ(data["id"], data["_id"]);
  EXPECT_EQ(data["adsId"], "ads");
  EXPECT_FALSE(data.contains("adsCountdown"));
  EXPECT_EQ((*first)["success"]["message"], "Login success ");

  // Only the pushed progress has to persist; the reply is not looked at. The later request shows
  // what was kept, and highRecord is not part of it.
  Ask("/api/v1/user", {{"coin", 40}, {"exp", 3}, {"levelMapCurrent", 2}, {"highRecord", 9}, {"gameData", sdktest::Base64("abc")}});
  auto later = Ask("/api/v1/user/info");
  const auto& after = (*later)["data"];
  EXPECT_EQ(after["coin"], 40);
  EXPECT_EQ(after["exp"], 3);
  EXPECT_EQ(after["levelMapCurrent"], 2);
  EXPECT_EQ(after["gameData"], sdktest::Base64("abc"));
  EXPECT_FALSE(after.contains("highRecord"));
  // The info reply does not remember the "ads" sent at log-in; it carries a fixed id of its own.
  EXPECT_EQ(after["adsId"], "4bszie");
  EXPECT_EQ(after["deviceId"], platform::DeviceInfo::UniqueDeviceId());
}

TEST_F(FakeServerTest, AccessTokenHasTheBackEndsFormAndDoesNotExpire) {
  const auto& token = FakeServer::AccessToken();
  auto first = token.find('.');
  auto second = token.find('.', first + 1);
  // The three parts and their two dots add up: 110 + 1 + 110 + 1 + 43 = 265. The last part is 43
  // because 32 signature bytes take that many unpadded Base64 characters.
  EXPECT_EQ(first, 110u);
  EXPECT_EQ(second - first - 1, 110u);
  EXPECT_EQ(token.size() - second - 1, 43u);
  EXPECT_EQ(token.size(), 265u);
  EXPECT_FALSE(JwtUtility::IsTokenExpired(token));
  // Moves the clock decades ahead to show that the expiry does not depend on when the program
  // runs.
  JwtUtility::SetUtcClock([] { return std::int64_t{4102444800}; });
  EXPECT_FALSE(JwtUtility::IsTokenExpired(token));
}

// The whole account sequence with no server at all.
TEST_F(FakeServerTest, OfflineModeRunsTheAccountSequence) {
  // Has to come before the log-in, which would otherwise use the scripted back-end of the fixture.
  UseOfflineFakeServer();
  auto login = Await(ZorbelSupport::LoginAsync());
  EXPECT_TRUE(login.isSuccess);
  EXPECT_TRUE(ZorbelSupport::IsLoggeds());
  auto* user = ZorbelSupport::GetUser();
  ASSERT_NE(user, nullptr);
  user->SetCoin(25);
  // A changed coin count is not pushed at once; just over a minute is long enough for the push to
  // reach the simulated account.
  driver->RunFor(61.0);
  EXPECT_EQ(DataSave::GetInt("__coin", 0), 25);
  auto money = Await(user->GetMoneyAsync());
  ASSERT_TRUE(money.has_value());
  EXPECT_TRUE(money->isSuccess);
  EXPECT_EQ(user->Money(), 0);
  EXPECT_TRUE(Await(ZorbelSupport::RefreshUserAsync())->isSuccess);
  // A refresh updates the user object in place, so pointers taken before it stay valid.
  EXPECT_EQ(ZorbelSupport::GetUser(), user);
  // The refresh reads back the 25 that was pushed, so it does not undo the device's value.
  EXPECT_EQ(user->Coin(), 25);
}

// A damaged number in the stored simulated account reads as 0 and does not stop the offline log-in.
TEST_F(FakeServerTest, OfflineLogInGoesOnPastADamagedStoredNumber) {
  UseOfflineFakeServer();
  DataSave::SetString("__coin", "abc");
  // The device's own count, which is the one the account ends up with while the simulated side
  // reads as 0.
  DataSave::SetInt("Coin", 15);
  // Ensures that the warning found below comes from the log-in.
  engine::Log::Clear();
  auto login = Await(ZorbelSupport::LoginAsync());
  EXPECT_TRUE(login.isSuccess);
  auto* user = ZorbelSupport::GetUser();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->Coin(), 15);
  EXPECT_TRUE(engine::Log::Contains("DataSave entry __coin is not a whole number"));
  user->SetCoin(20);
  driver->RunFor(61.0);
  // The next push replaces the damaged text with a proper number.
  EXPECT_EQ(DataSave::GetInt("__coin", 0), 20);
}

// Offline, a spend moves the offline money and the account holds what it leaves.
TEST_F(FakeServerTest, OfflineSpendMovesTheOfflineMoneyAndTheAccountFollowsIt) {
  UseOfflineFakeServer();
  DataSave::SetInt("__money", 30);
  ASSERT_TRUE(Await(ZorbelSupport::LoginAsync()).isSuccess);
  auto* user = ZorbelSupport::GetUser();
  ASSERT_EQ(user->Money(), 30);
  DataSave::SetInt("__money", 25);  // credited meanwhile on the other side, unseen by the device
  // The spend is taken from the stored 25, giving 13. Had the device subtracted from the 30 it
  // last saw, the account would show 18.
  EXPECT_TRUE(Await(user->UseMoneyAsync(12)).isSuccess);
  EXPECT_EQ(DataSave::GetInt("__money", 0), 13);
  EXPECT_EQ(user->Money(), 13);
}

}  // namespace
