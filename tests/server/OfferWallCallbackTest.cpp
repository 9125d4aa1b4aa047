// The offer walls' signed currency callbacks on every engine: one credit per transaction, in diamonds.
#include <gtest/gtest.h>

#include <future>

#include "server/RewardCallback.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/server/support/TestServer.h"

namespace woodspin::server::testing {
namespace {

using nlohmann::json;

constexpr OfferWall kWalls[] = {OfferWall::Tapjoy, OfferWall::Fyber};

// The test game's keys on the two walls (TestSettings).
const char* AppKey(OfferWall wall) { return wall == OfferWall::Tapjoy ? "tj" : "fy"; }
OfferWall Other(OfferWall wall) { return wall == OfferWall::Tapjoy ? OfferWall::Fyber : OfferWall::Tapjoy; }

std::string Path(OfferWall wall) {
  return "/api/v1/offerwall/" + std::string(OfferWallName(wall)) + "/currency-callback";
}

json Signed(OfferWall wall, const std::string& transactionId, const std::string& userId, std::int64_t amount,
            const std::string& secret = kOfferWallSecret) {
  OfferWallCallbackBody body{transactionId, userId, AppKey(wall), amount, ""};
  return {{"transactionId", transactionId},
          {"userId", userId},
          {"appKey", body.appKey},
          {"amount", amount},
          {"signature", SignOfferWallCallback(secret, wall, body)}};
}

class OfferWallCallback : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    token = LogIn(*client, "device-1", "ads-1");
    accountId = Send(*client, "GET", "/api/v1/user/info", "", token).body["data"]["id"].get<std::string>();
  }
  ApiReply Post(OfferWall wall, const json& body) { return Send(*client, "POST", Path(wall), body.dump()); }
  std::int64_t Money() { return Send(*client, "GET", "/api/v1/user/info", "", token).body["data"]["money"]; }

  TestServer server{GetParam()};
  std::unique_ptr<httplib::SSLClient> client = server.Client();
  std::string token;
  std::string accountId;
};

TEST_P(OfferWallCallback, CreditsTheDiamondsOnceAndTheAccountReadShowsThem) {
  std::int64_t expected = 0;
  for (OfferWall wall : kWalls) {
    SCOPED_TRACE(OfferWallName(wall));
    // Each wall has its own transaction ids: "tx-1" is new on the second wall.
    ApiReply credited = Post(wall, Signed(wall, "tx-1", "ads-1", 40));
    ASSERT_EQ(credited.status, 200) << credited.body.dump();
    expected += 40;
    EXPECT_EQ(credited.body["success"]["code"], "CURRENCY_CREDITED");
    EXPECT_EQ(credited.body["data"], (json{{"amount", 40}, {"money", expected}}));
    EXPECT_EQ(Money(), expected);

    // The same transaction again: told apart from a forgery, and nothing changes.
    ApiReply replay = Post(wall, Signed(wall, "tx-1", "ads-1", 40));
    EXPECT_EQ(replay.status, 409);
    EXPECT_EQ(replay.body["success"]["code"], "DUPLICATE_TRANSACTION");
    // The account id names the user too; a new transaction id is a new credit.
    EXPECT_EQ(Post(wall, Signed(wall, "tx-2", accountId, 5)).status, 200);
    expected += 5;
    EXPECT_EQ(Money(), expected);
  }
}

TEST_P(OfferWallCallback, RefusesWhatIsNotASignedCallbackOfAKnownUserAndGame) {
  for (OfferWall wall : kWalls) {
    SCOPED_TRACE(OfferWallName(wall));
    json tampered = Signed(wall, "tx-1", "ads-1", 40);
    tampered["amount"] = 4000;
    json unsignedBody = Signed(wall, "tx-1", "ads-1", 40);
    unsignedBody.erase("signature");
    json otherGame = Signed(wall, "tx-1", "ads-1", 40);
    otherGame["appKey"] = "not-a-key";
    json otherWall = Signed(Other(wall), "tx-1", "ads-1", 40);
    otherWall["appKey"] = AppKey(wall);
    struct Case {
      const char* name;
      json body;
      int status;
      const char* code;
    } cases[] = {
        {"wrong secret", Signed(wall, "tx-1", "ads-1", 40, "not-the-secret"), 403, "INVALID_SIGNATURE"},
        {"changed after signing", tampered, 403, "INVALID_SIGNATURE"},
        {"signed for the other wall", otherWall, 403, "INVALID_SIGNATURE"},
        {"unsigned", unsignedBody, 400, "MISSING_FIELD"},
        {"no credit", Signed(wall, "tx-1", "ads-1", 0), 400, "INVALID_FIELD"},
        {"unknown game", otherGame, 403, "UNKNOWN_APPLICATION"},
        {"unknown user", Signed(wall, "tx-1", "ads-9", 40), 404, "UNKNOWN_USER"},
    };
    for (const Case& c : cases) {
      ApiReply reply = Post(wall, c.body);
      EXPECT_EQ(reply.status, c.status) << c.name;
      EXPECT_EQ(reply.body["success"]["code"], c.code) << c.name;
    }
  }
  EXPECT_EQ(Money(), 0);
  // Nothing was recorded: the transaction id is still free for the real callback.
  EXPECT_EQ(Post(OfferWall::Fyber, Signed(OfferWall::Fyber, "tx-1", "ads-1", 40)).status, 200);
}

TEST_P(OfferWallCallback, RacingDeliveriesOfOneTransactionCreditOnce) {
  json body = Signed(OfferWall::Tapjoy, "tx-race", "ads-1", 7);
  std::vector<std::future<int>> deliveries;
  for (int i = 0; i < 8; ++i) {
    deliveries.push_back(std::async(std::launch::async, [&] {
      auto own = server.Client();
      return Send(*own, "POST", Path(OfferWall::Tapjoy), body.dump()).status;
    }));
  }
  int accepted = 0;
  for (auto& delivery : deliveries) accepted += delivery.get() == 200;
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(Money(), 7);
}

TEST_P(OfferWallCallback, CreditStopsAtTheMoneyCeiling) {
  ASSERT_TRUE(server.Store().SetMoney(accountId, kMoneyCeiling - 10));
  ApiReply reply = Post(OfferWall::Fyber, Signed(OfferWall::Fyber, "tx-1", "ads-1", 40));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(Money(), kMoneyCeiling);
}

WOODSPIN_ON_EVERY_ENGINE(OfferWallCallback);

TEST(OfferWallCallbackSettings, AGameWithoutASecretTakesNoCallbacks) {
  TestServer server([](json& settings) { settings["applications"]["woodspin"].erase("offerWallCallbackSecret"); });
  auto client = server.Client();
  LogIn(*client, "device-1", "ads-1");
  ApiReply reply = Send(*client, "POST", Path(OfferWall::Fyber), Signed(OfferWall::Fyber, "tx-1", "ads-1", 3).dump());
  EXPECT_EQ(reply.status, 403);
  EXPECT_EQ(reply.body["success"]["code"], "CALLBACK_NOT_CONFIGURED");
}

}  // namespace
}  // namespace woodspin::server::testing
