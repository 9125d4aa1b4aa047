// The back-end's contract path by path, over HTTPS against a server on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "server/Crypto.h"
#include "tests/server/support/TestServer.h"

namespace woodspin::server::testing {
namespace {

using nlohmann::json;

// `adsId` is a JSON value rather than a string so that a test can pass nullptr and send a null
// advertising id.
std::string LoginBody(const std::string& deviceId, const json& adsId = "ads-1") {
  return json{{"adsId", adsId}, {"gamePackageId", kTestApp}, {"deviceId", deviceId}, {"platform", 0}, {"adMode", true}}
      .dump(2);
}

// A cooldown key is the cooldown's type, an underscore and the game's package id; the type-ads
// tests below show that the server refuses other shapes.
std::string GameplayKey() { return std::string("gameplayCD_") + kTestApp; }

// Each test gets its own server on the engine under test, so accounts, cooldowns and the moved
// clock do not carry over from one test to the next.
class BackendContract : public EngineTest {
 protected:
  // Asks the server whose token this is. If the reply has no id, the conversion to a string throws
  // and the test fails there.
  std::string AccountId(const std::string& token) {
    return Send(*client, "GET", "/api/v1/user/info", "", token).body["data"]["id"].get<std::string>();
  }

  TestServer server{GetParam()};
  // Made from `server`, so it must stay declared after it: members are initialised in the order of
  // declaration.
  std::unique_ptr<httplib::SSLClient> client = server.Client();
};

// The account object is written as text; each reply must be, byte for byte, what printing its JSON
// value gives (members by name, no spaces, texts escaped), as clients and recorded replies expect.
TEST_P(BackendContract, AccountRepliesPrintAsTheirJsonValue) {
  // Quotes, a backslash and characters outside ASCII, so that the escaping of texts is compared
  // too and not just the layout.
  json login = {{"adsId", "ads \"\u00e9\""}, {"gamePackageId", kTestApp}, {"deviceId", "d\\\"\u00e9\u4e2d"},
                {"platform", 1}, {"adMode", true}};
  // Posted directly rather than through Send, whose reply holds parsed JSON: the comparison needs
  // the bytes as they came.
  auto loggedIn = client->Post("/api/v1/user/login", login.dump(), "application/json");
  ASSERT_TRUE(loggedIn);
  ASSERT_EQ(loggedIn->status, 200);
  // Parsing and printing again sorts the members by name and drops spaces, so a reply in another
  // order, spacing or escaping differs from the result.
  EXPECT_EQ(loggedIn->body, json::parse(loggedIn->body).dump());
  std::string token = json::parse(loggedIn->body)["data"]["accessToken"];
  // A negative number and the largest 32-bit signed one check how numbers are printed in the
  // second reply.
  ASSERT_EQ(Send(*client, "PUT", "/api/v1/user",
                 json{{"coin", -5}, {"exp", 2147483647}, {"levelMapCurrent", 3}, {"highRecord", 9}, {"gameData", "e30="}}.dump(),
                 token)
                .status,
            200);
  auto info = client->Get("/api/v1/user/info", {{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(info);
  ASSERT_EQ(info->status, 200);
  EXPECT_EQ(info->body, json::parse(info->body).dump());
  EXPECT_EQ(json::parse(info->body)["data"]["coin"], -5);
}

// The request carries no game id, game configuration or ad keys, so those members of the reply
// must come from the server's own settings for this game. The counters of a new account all start
// at zero.
TEST_P(BackendContract, LogInCreatesTheAccountAndAnswersEveryMemberTheClientReads) {
  ApiReply reply = Send(*client, "POST", "/api/v1/user/login", LoginBody("device-1"));
  ASSERT_EQ(reply.status, 200);
  EXPECT_TRUE(reply.body["isSuccess"].get<bool>());
  EXPECT_EQ(reply.body["statusCode"], 200);
  EXPECT_EQ(reply.body["success"]["code"], "LOGIN_SUCCESS");
  const json& data = reply.body["data"];
  EXPECT_EQ(data["id"].get<std::string>().size(), 24u);
  EXPECT_EQ(data["gamePackageId"], kTestApp);
  EXPECT_EQ(data["gameId"], 7);
  EXPECT_EQ(data["deviceId"], "device-1");
  EXPECT_EQ(data["adsId"], "ads-1");
  EXPECT_EQ(data["platform"], 0);
  EXPECT_EQ(data["gameConfig"], (json{{"rate", 2}, {"number1", 5}}));
  EXPECT_EQ(data["locked"], false);
  for (const char* zero : {"coin", "money", "exp", "levelMapCurrent", "win", "lose", "highRecord"}) {
    EXPECT_EQ(data[zero], 0) << zero;
  }
  EXPECT_EQ(data["buyNoAds"], false);
  EXPECT_EQ(data["gameData"], "");
  EXPECT_EQ(data["tapJoy"], (json{{"key", "tj"}}));
  EXPECT_EQ(data["fyber"], (json{{"appId", "fy"}}));
  EXPECT_FALSE(data.contains("ironSource"));  // not configured for this game
  EXPECT_EQ(data["adMob"]["rewardedId"], "r");
  EXPECT_EQ(data["adMob"]["rewardedInterstitialCountdown"], 5);
  // A cooldown that is not running is listed with 0 rather than left out.
  EXPECT_EQ(data["adsCountdown"].size(), 6u);
  EXPECT_EQ(data["adsCountdown"][GameplayKey()], 0);

  // The client reads "exp" from the token's middle part and compares it with the clock.
  std::string token = data["accessToken"];
  auto firstDot = token.find('.');
  // The payload lies between the first and the last dot. For "aa.bbbb.cc" the dots are at 2 and 7,
  // so the part starts at 3 and is 7 - 2 - 1 = 4 characters long.
  auto payload = Base64UrlDecode(token.substr(firstDot + 1, token.rfind('.') - firstDot - 1));
  ASSERT_TRUE(payload);
  // Compared with the test server's clock, not the machine's, since the server issues tokens by
  // the clock that AdvanceClock moves.
  EXPECT_EQ(json::parse(*payload)["exp"], server.Now() + 3600);
}

// The device id decides which account a log-in gets; the advertising id is only a value kept on
// it. A log-in with another advertising id therefore finds the same account and replaces the
// stored id.
TEST_P(BackendContract, TheSameDeviceLogsIntoTheSameAccount) {
  std::string first = AccountId(LogIn(*client, "device-1"));
  std::string again = AccountId(LogIn(*client, "device-1", "ads-2"));
  std::string other = AccountId(LogIn(*client, "device-2"));
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  auto accounts = server.Store().List(std::nullopt);
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].adsId, "ads-2");
}

TEST_P(BackendContract, LogInWithoutAdvertisingIdKeepsTheAccountWithoutOne) {
  ApiReply reply = Send(*client, "POST", "/api/v1/user/login", LoginBody("device-1", nullptr));
  ASSERT_EQ(reply.status, 200);
  // The member is left out altogether, not sent as null.
  EXPECT_FALSE(reply.body["data"].contains("adsId"));
}

// The game's connectivity probe sends HEAD with no token; a 2xx is what it counts as connected.
TEST_P(BackendContract, TheHealthCheckAnswersWithoutATokenToGetAndHead) {
  ApiReply reply = Send(*client, "GET", "/api/v1/health");
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body["isSuccess"], true);
  auto head = client->Head("/api/v1/health");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
}

TEST_P(BackendContract, InfoAnswersTheAccountOfTheToken) {
  std::string token = LogIn(*client, "device-1");
  ApiReply reply = Send(*client, "GET", "/api/v1/user/info", "", token);
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body["success"]["code"], "GET_SUCCESS");
  EXPECT_EQ(reply.body["data"]["deviceId"], "device-1");
  // The token is handed out at log-in; reading the account does not repeat it.
  EXPECT_FALSE(reply.body["data"].contains("accessToken"));
}

TEST_P(BackendContract, ProgressPushIsStoredAndReadBack) {
  std::string token = LogIn(*client, "device-1");
  // The server keeps the game data as plain text, so the same encoded string must come back
  // unchanged.
  std::string gameData = Base64Encode("{\"level\": 3}");
  json body = {{"coin", 40}, {"exp", 3}, {"levelMapCurrent", 2}, {"highRecord", 9}, {"gameData", gameData}};
  ApiReply reply = Send(*client, "PUT", "/api/v1/user", body.dump(2), token);
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body["success"]["code"], "UPDATE_SUCCESS");
  json data = Send(*client, "GET", "/api/v1/user/info", "", token).body["data"];
  EXPECT_EQ(data["coin"], 40);
  EXPECT_EQ(data["exp"], 3);
  EXPECT_EQ(data["levelMapCurrent"], 2);
  EXPECT_EQ(data["highRecord"], 9);
  EXPECT_EQ(data["gameData"], gameData);
}

// The "money" sent is a change to the balance, not a new balance. From 20, a change of -15 leaves
// 5; -6 would then leave -1 and is refused, and a positive change is forbidden to clients whatever
// its size.
TEST_P(BackendContract, MoneyIsSpentReadAndNeverOverdrawn) {
  std::string token = LogIn(*client, "device-1");
  std::string id = AccountId(token);
  ASSERT_TRUE(server.Store().SetMoney(id, 20));

  ApiReply spent = Send(*client, "PUT", "/api/v1/user/money", R"({"money": -15})", token);
  ASSERT_EQ(spent.status, 200);
  EXPECT_TRUE(spent.body["isSuccess"].get<bool>());
  EXPECT_EQ(Send(*client, "GET", "/api/v1/user/money", "", token).body["data"], 5);

  ApiReply refused = Send(*client, "PUT", "/api/v1/user/money", R"({"money": -6})", token);
  EXPECT_EQ(refused.status, 200);  // the client reads the refusal's code only from a 200 reply
  EXPECT_FALSE(refused.body["isSuccess"].get<bool>());
  EXPECT_EQ(refused.body["success"]["code"], "NOT_ENOUGH_MONEY");
  EXPECT_FALSE(refused.body["success"]["message"].get<std::string>().empty());

  ApiReply minted = Send(*client, "PUT", "/api/v1/user/money", R"({"money": 1000})", token);
  EXPECT_FALSE(minted.body["isSuccess"].get<bool>());
  EXPECT_EQ(minted.body["success"]["code"], "MONEY_ADD_FORBIDDEN");

  // Zero neither adds nor spends, so it is accepted, and the balance is still the 5 left by the
  // one successful spend.
  EXPECT_TRUE(Send(*client, "PUT", "/api/v1/user/money", R"({"money": 0})", token).body["isSuccess"].get<bool>());
  EXPECT_EQ(server.Store().Find(id)->money, 5);
}

// The balance check and the subtraction must act as one step: if two requests could both see the
// last 7 and both spend it, there would be more than 14 successes or a balance other than 2.
TEST_P(BackendContract, ConcurrentSpendsNeverOverdraw) {
  std::string token = LogIn(*client, "device-1");
  std::string id = AccountId(token);
  ASSERT_TRUE(server.Store().SetMoney(id, 100));
  constexpr int kClients = 32;
  constexpr int kSpendsEach = 3;
  std::atomic<int> spent{0};
  std::atomic<int> refused{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      // A client for each thread, so that the spends overlap on separate connections.
      auto own = server.Client();
      for (int s = 0; s < kSpendsEach; ++s) {
        ApiReply reply = Send(*own, "PUT", "/api/v1/user/money", R"({"money": -7})", token);
        // Replies of any other kind are counted in neither total, so an error under load makes the
        // sums below come out short.
        if (reply.status == 200 && reply.body["isSuccess"].get<bool>()) {
          ++spent;
        } else if (reply.status == 200 && reply.body["success"]["code"] == "NOT_ENOUGH_MONEY") {
          ++refused;
        }
      }
    });
  }
  for (auto& c : clients) c.join();
  EXPECT_EQ(spent.load(), 14);  // 100 / 7
  // 32 clients with 3 spends each make 96 attempts, of which 96 - 14 = 82 are refused; 14 spends
  // of 7 take 98 from 100 and leave 2.
  EXPECT_EQ(refused.load(), kClients * kSpendsEach - 14);
  EXPECT_EQ(server.Store().Find(id)->money, 2);
}

// With one request's work under way at a time, the others wait their turn and every one is answered.
TEST(BackendQueue, ChangesBeyondTheRequestsUnderWayWaitTheirTurn) {
  // One worker thread and one I/O thread make the 16 clients compete for a single place.
  TestServer server([](json& settings) {
    settings["limits"]["threads"] = 1;
    settings["limits"]["ioThreads"] = 1;
  });
  constexpr int kClients = 16;
  std::atomic<int> done{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      auto own = server.Client();
      std::string token = LogIn(*own, "queued-" + std::to_string(i));
      for (int push = 1; push <= 3; ++push) {
        json progress = {{"coin", push}, {"exp", 0}, {"levelMapCurrent", 0}, {"highRecord", 0}, {"gameData", ""}};
        // Only a 200 counts, so a request turned away because the server is busy would leave the
        // total below 16 * 3 = 48.
        if (Send(*own, "PUT", "/api/v1/user", progress.dump(), token).status == 200) ++done;
      }
    });
  }
  for (auto& c : clients) c.join();
  EXPECT_EQ(done.load(), kClients * 3);
}

TEST_P(BackendContract, WinsAndLossesAreCounted) {
  std::string token = LogIn(*client, "device-1");
  Send(*client, "PUT", "/api/v1/user/win-lose", R"({"result": true})", token);
  // The first reply is not looked at: this one must already carry both running totals, not just
  // the one it changed.
  ApiReply reply = Send(*client, "PUT", "/api/v1/user/win-lose", R"({"result": false})", token);
  EXPECT_EQ(reply.body["data"], (json{{"win", 1}, {"lose", 1}}));
  json data = Send(*client, "GET", "/api/v1/user/info", "", token).body["data"];
  EXPECT_EQ(data["win"], 1);
  EXPECT_EQ(data["lose"], 1);
}

TEST_P(BackendContract, OfferWallClicksAreRecorded) {
  std::string token = LogIn(*client, "device-1");
  EXPECT_EQ(Send(*client, "PUT", "/api/v1/user/tapjoy-click", "", token).status, 200);
  EXPECT_EQ(Send(*client, "PUT", "/api/v1/user/fyber-click", "", token).status, 200);
  EXPECT_EQ(Send(*client, "PUT", "/api/v1/user/fyber-click", "", token).status, 200);
  // Read from the store, and with different numbers of clicks, so that counting one wall's click
  // for the other would show.
  auto account = server.Store().List(std::nullopt).at(0);
  EXPECT_EQ(account.tapjoyClicks, 1);
  EXPECT_EQ(account.fyberClicks, 2);
}

TEST_P(BackendContract, NoAdsRightGrantedByTheOperatorReachesTheClient) {
  std::string token = LogIn(*client, "device-1");
  // Granted after the token was issued: the next read must show it without a new log-in.
  ASSERT_TRUE(server.Store().SetNoAds(AccountId(token), true));
  EXPECT_EQ(Send(*client, "GET", "/api/v1/user/info", "", token).body["data"]["buyNoAds"], true);
}

// --- Rewarded views ---

class RewardFlow : public BackendContract {
 protected:
  // A skip in the base SetUp only returns from that function, so it has to be asked for here
  // before any request is made.
  void SetUp() override {
    BackendContract::SetUp();
    if (IsSkipped()) return;
    token = LogIn(*client, "device-1", "ads-1");
    accountId = AccountId(token);
  }

  // An empty `key` leaves the member out of the body. That is not the same as sending an empty
  // text, which the server answers with a different code.
  ApiReply Announce(int position, const std::string& key) {
    json body = {{"typeAds", position}};
    if (!key.empty()) body["typeAdsCountdown"] = key;
    return Send(*client, "PUT", "/api/v1/user/type-ads", body.dump(2), token);
  }
  // Sent without a token: the ad network is not a logged-in client, and its callback is accepted
  // on the signature inside the body.
  ApiReply Callback(const std::string& body) {
    return Send(*client, "POST", "/api/v1/adnetwork/reward-callback", body);
  }
  ApiReply Poll() { return Send(*client, "GET", "/api/v1/user/reward", "", token); }
  // Reads the store directly, so a grant is checked apart from what the replies say; the account
  // must exist.
  std::int64_t Money() { return server.Store().Find(accountId)->money; }

  std::string token;
  std::string accountId;
};

// A view passes from announced to confirmed by the callback alone. Polling before that gives a
// normal 200 with isSuccess false, so the client can simply ask again.
TEST_P(RewardFlow, ViewIsConfirmedOnlyByTheSignedCallback) {
  ASSERT_EQ(Announce(0, GameplayKey()).status, 200);
  ApiReply pending = Poll();
  EXPECT_EQ(pending.status, 200);
  EXPECT_FALSE(pending.body["isSuccess"].get<bool>());
  EXPECT_EQ(pending.body["success"]["code"], "REWARD_PENDING");

  ApiReply confirmed = Callback(SignedCallback("tx-1", "ads-1"));
  ASSERT_EQ(confirmed.status, 200);
  EXPECT_EQ(confirmed.body["success"]["code"], "REWARD_CONFIRMED");

  ApiReply reward = Poll();
  ASSERT_TRUE(reward.body["isSuccess"].get<bool>());
  // The seconds left, not an end time. The test's clock has not moved since the callback, so all
  // 60 remain.
  EXPECT_EQ(reward.body["data"]["adsCountdown"][GameplayKey()], 60);
  EXPECT_EQ(reward.body["data"]["user"], accountId);
  EXPECT_EQ(reward.body["data"]["amount"], 0);  // a Normal view grants no money; the game adds coins
  EXPECT_EQ(Send(*client, "GET", "/api/v1/user/info", "", token).body["data"]["adsCountdown"][GameplayKey()], 60);
  // The cooldown belongs to the stored account, so logging in again, here without an advertising
  // id, does not clear it.
  json again = {{"adsId", nullptr}, {"gamePackageId", kTestApp}, {"deviceId", "device-1"}, {"platform", 0}, {"adMode", true}};
  EXPECT_EQ(Send(*client, "POST", "/api/v1/user/login", again.dump()).body["data"]["adsCountdown"][GameplayKey()], 60);
}

// The position decides the grant: the shop (1) gives 10 and the rewarded interstitial (2) gives 5,
// which takes the balance to 10 and then 15. The second is announced without a cooldown key.
TEST_P(RewardFlow, ShopAndRewardedInterstitialViewsGrantTheirMoney) {
  Announce(1, std::string("shopGemRewardCD_") + kTestApp);
  Callback(SignedCallback("tx-shop", "ads-1"));
  EXPECT_EQ(Money(), 10);
  Announce(2, "");
  Callback(SignedCallback("tx-inter", accountId));  // the account id serves as the user too
  EXPECT_EQ(Money(), 15);
  EXPECT_TRUE(Poll().body["isSuccess"].get<bool>());
}

// A transaction id counts once. The same signed text is still genuine the second time, so the
// signature cannot stop it; the remembered id does, even with a new view that it could otherwise
// confirm.
TEST_P(RewardFlow, ReplayedCallbackIsRefusedAndGrantsNothing) {
  Announce(1, std::string("shopGemRewardCD_") + kTestApp);
  std::string callback = SignedCallback("tx-1", "ads-1");
  ASSERT_EQ(Callback(callback).status, 200);
  // A new view is waiting: the replay must still not confirm it.
  server.AdvanceClock(301);
  // 301 seconds are past the shop's 300-second cooldown; otherwise this would be refused and no
  // view would be waiting for the replay.
  Announce(1, std::string("shopGemRewardCD_") + kTestApp);
  ApiReply replay = Callback(callback);
  EXPECT_EQ(replay.status, 409);
  EXPECT_EQ(replay.body["success"]["code"], "DUPLICATE_TRANSACTION");
  EXPECT_EQ(Money(), 10);
  EXPECT_EQ(Poll().body["success"]["code"], "REWARD_PENDING");
}

// One view stays pending through all the cases, so each callback has something to confirm if it
// were wrongly accepted. The last two checks show that none of them granted money or used the view
// up.
TEST_P(RewardFlow, ForgedCallbacksAreRefused) {
  Announce(1, std::string("shopGemRewardCD_") + kTestApp);
  json tampered = json::parse(SignedCallback("tx-1", "ads-1"));
  // The signature made for "tx-1" stays in place, so it no longer fits the content.
  tampered["transactionId"] = "tx-2";
  struct Case {
    const char* name;
    std::string body;
    int status;
    const char* code;
  } cases[] = {
      {"wrong secret", SignedCallback("tx-1", "ads-1", "not-the-secret"), 403, "INVALID_SIGNATURE"},
      {"changed after signing", tampered.dump(), 403, "INVALID_SIGNATURE"},
      {"unknown game", SignedCallback("tx-1", "ads-1", kCallbackSecret, "com.other.game"), 403, "UNKNOWN_APPLICATION"},
      {"unknown user", SignedCallback("tx-1", "ads-9"), 404, "NO_PENDING_VIEW"},
      {"not JSON", "transactionId=tx-1", 400, "INVALID_JSON"},
  };
  for (const Case& c : cases) {
    // The unknown user's callback is signed correctly, which is why it gets 404 for the missing
    // view and not 403.
    ApiReply reply = Callback(c.body);
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_EQ(reply.body["success"]["code"], c.code) << c.name;
  }
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(Poll().body["success"]["code"], "REWARD_PENDING");
}

// The cooldown is held per key, so only the same type is refused while it runs.
TEST_P(RewardFlow, CooldownRefusesANewViewUntilItEnds) {
  Announce(0, GameplayKey());
  Callback(SignedCallback("tx-1", "ads-1"));
  ApiReply early = Announce(0, GameplayKey());
  EXPECT_EQ(early.status, 429);
  EXPECT_EQ(early.body["success"]["code"], "COOLDOWN_ACTIVE");
  // Another type is not held back.
  EXPECT_EQ(Announce(0, std::string("levelUpCD_") + kTestApp).status, 200);
  // Exactly the cooldown's length: a view is accepted in the second the cooldown ends, not one
  // later.
  server.AdvanceClock(60);
  EXPECT_EQ(Announce(0, GameplayKey()).status, 200);
}

// Each rewarded video our own client shows: the game's flows with every type of the game's
// configuration, and the SDK's test screens, which send an empty type at both positions.
TEST_P(RewardFlow, EveryKeyOurClientSendsIsAnnouncedAndAnyOtherIsRefused) {
  struct Flow {
    int position;
    std::string type;
  };
  const std::vector<Flow> flows = {{1, "shopGemRewardCD"}, {0, "gameplayCD"}, {0, "shopCoinRewardCD"},
                                   {0, "doubleRewardCD"},  {0, "levelUpCD"},  {0, "unlockSkinCD"},
                                   {0, ""},                {1, ""}};
  // Reading the sample settings keeps the list above complete: a type added there without a flow
  // here fails the test. If the file cannot be read, parsing throws.
  std::ifstream sampleFile(WOODSPIN_SAMPLE_SETTINGS);
  json sample = json::parse(sampleFile);
  for (auto& [type, seconds] : sample["applications"]["woodspin"]["cooldownSeconds"].items()) {
    EXPECT_TRUE(std::any_of(flows.begin(), flows.end(), [&](const Flow& f) { return f.type == type; }))
        << type << " is configured but no flow here announces it";
  }
  for (const Flow& flow : flows) {
    // No callback follows, so no cooldown starts and a second flow at the same position is still
    // accepted while the earlier view is pending. An empty type is sent as an underscore and the
    // game's id.
    ApiReply reply = Announce(flow.position, flow.type + "_" + kTestApp);
    EXPECT_EQ(reply.status, 200) << flow.position << " " << flow.type << ": " << reply.body.dump();
  }

  const std::string app = kTestApp;
  // A key must name a type that belongs to the announced position and end with this game's id. A
  // key that breaks this is INVALID_FIELD, even when empty; MISSING_FIELD is for a body without
  // the member.
  struct Refused {
    const char* name;
    std::string body;
    const char* code;
  } refused[] = {
      {"made-up key", R"({"typeAds": 1, "typeAdsCountdown": "made-up-1"})", "INVALID_FIELD"},
      {"made-up type", R"({"typeAds": 0, "typeAdsCountdown": "madeUpCD_)" + app + "\"}", "INVALID_FIELD"},
      {"a Normal cooldown at the shop", R"({"typeAds": 1, "typeAdsCountdown": "gameplayCD_)" + app + "\"}", "INVALID_FIELD"},
      {"the shop's cooldown at Normal", R"({"typeAds": 0, "typeAdsCountdown": "shopGemRewardCD_)" + app + "\"}",
       "INVALID_FIELD"},
      {"another game's key", R"({"typeAds": 0, "typeAdsCountdown": "gameplayCD_com.other.game"})", "INVALID_FIELD"},
      {"a type without the game", R"({"typeAds": 0, "typeAdsCountdown": "gameplayCD"})", "INVALID_FIELD"},
      {"an empty key", R"({"typeAds": 1, "typeAdsCountdown": ""})", "INVALID_FIELD"},
      {"no key", R"({"typeAds": 1})", "MISSING_FIELD"},
  };
  for (const Refused& c : refused) {
    ApiReply reply = Send(*client, "PUT", "/api/v1/user/type-ads", c.body, token);
    EXPECT_EQ(reply.status, 400) << c.name;
    EXPECT_EQ(reply.body["success"]["code"], c.code) << c.name;
    // The message has to name the field at fault, as the code alone does not tell which one it
    // was.
    EXPECT_NE(reply.body["success"]["message"].get<std::string>().find("typeAdsCountdown"), std::string::npos) << c.name;
  }
}

// The shop's diamonds come once per cooldown, whatever key the client names.
TEST_P(RewardFlow, NoKeySkipsTheShopsRunningCooldown) {
  const std::string shopKey = std::string("shopGemRewardCD_") + kTestApp;
  ASSERT_EQ(Announce(1, shopKey).status, 200);
  ASSERT_EQ(Callback(SignedCallback("tx-1", "ads-1")).status, 200);
  for (const std::string& key : {std::string("made-up-1"), GameplayKey()}) {
    EXPECT_EQ(Announce(1, key).status, 400) << key;
    // The refused announcement must leave no view behind, so a correctly signed callback finds
    // nothing. Each key gives its own transaction id, so a duplicate cannot be the reason.
    EXPECT_EQ(Callback(SignedCallback("tx-" + key, "ads-1")).status, 404) << key;
  }
  // Both keys are valid at the shop, and both must meet the cooldown that "tx-1" started, although
  // the second names no type.
  for (const std::string& key : {shopKey, std::string("_") + kTestApp}) {
    ApiReply early = Announce(1, key);
    EXPECT_EQ(early.status, 429) << key;
    EXPECT_EQ(early.body["success"]["code"], "COOLDOWN_ACTIVE") << key;
  }
  EXPECT_EQ(Money(), 10);

  // A view with an empty type counts as one of its position's first cooldown.
  server.AdvanceClock(300);
  // Accepted because the 300 seconds are over. Its confirmation adds another 10 and starts the
  // cooldown under the shop's own key, so the named key is refused again afterwards.
  ASSERT_EQ(Announce(1, std::string("_") + kTestApp).status, 200);
  ASSERT_EQ(Callback(SignedCallback("tx-2", "ads-1")).status, 200);
  EXPECT_EQ(Money(), 20);
  EXPECT_EQ(Poll().body["data"]["adsCountdown"][shopKey], 300);
  EXPECT_EQ(Announce(1, shopKey).status, 429);
}

// The money is granted by the callback; reporting the reward as received only marks it and returns
// the account's totals. It is refused before confirmation and after the first report, each with
// its own code.
TEST_P(RewardFlow, ReceivedReportsTheTotalsOnce) {
  Send(*client, "PUT", "/api/v1/user",
       json{{"coin", 70}, {"exp", 4}, {"levelMapCurrent", 1}, {"highRecord", 2}, {"gameData", ""}}.dump(), token);
  std::string rewardId = Announce(1, std::string("shopGemRewardCD_") + kTestApp).body["data"]["rewardId"];
  json body = {{"rewardId", rewardId}};
  EXPECT_EQ(Send(*client, "POST", "/api/v1/user/reward/received", body.dump(), token).body["success"]["code"],
            "REWARD_NOT_CONFIRMED");
  Callback(SignedCallback("tx-1", "ads-1"));
  ApiReply received = Send(*client, "POST", "/api/v1/user/reward/received", body.dump(), token);
  ASSERT_TRUE(received.body["isSuccess"].get<bool>());
  // Coins and experience are those pushed at the start; the 10 is the shop view's grant.
  EXPECT_EQ(received.body["data"], (json{{"coin", 70}, {"exp", 4}, {"money", 10}}));
  EXPECT_EQ(Poll().body["data"]["isReceived"], true);
  EXPECT_EQ(Send(*client, "POST", "/api/v1/user/reward/received", body.dump(), token).body["success"]["code"],
            "REWARD_ALREADY_RECEIVED");
  // An unknown id has its own code, distinct from a reward that exists but is not confirmed.
  EXPECT_EQ(Send(*client, "POST", "/api/v1/user/reward/received", R"({"rewardId": "nope"})", token)
                .body["success"]["code"],
            "REWARD_NOT_FOUND");
}

TEST_P(RewardFlow, NoViewAnnouncedMeansNoReward) {
  // Distinct from REWARD_PENDING, which tells the client that waiting may help.
  EXPECT_EQ(Poll().body["success"]["code"], "NO_REWARD");
  EXPECT_EQ(Callback(SignedCallback("tx-1", "ads-1")).status, 404);
}

WOODSPIN_ON_EVERY_ENGINE(BackendContract);
// To GoogleTest the derived fixture is a suite of its own, so it needs its own line; without it
// the reward tests would not run on any engine.
WOODSPIN_ON_EVERY_ENGINE(RewardFlow);

}  // namespace
}  // namespace woodspin::server::testing
