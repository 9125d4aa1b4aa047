/*
 * Checks how a log-in and an account reload change the SDK's shared state: the account, the
 * logged-in flag, the stored token and the ad object. A test scripts the back-end's replies or
 * makes the back-end unreachable, drives the façade, then reads that state back along with the
 * requests the fixture recorded. The clock is pinned, so token expiry is exact to the second.
 * Where a test logs in more than once the order of steps matters, since a later log-in builds on
 * what the earlier one left.
 */
#include "sdk/Modules/ZorbelLoginSupport.h"

#include "sdk/Ads/ZorbelAdsNull.h"
#include "platform/AdvertisingId/AdvertisingIdBridge.h"
#include "engine/Core/Log.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

// Counts the façade's calls of the ad object's initialisation.
class CountingAds : public ZorbelAdsNull {
 public:
  void Init() override { ++inits; }
  int inits = 0;
};

class ZorbelLoginSupportTest : public sdktest::SdkFixture {
 protected:
  // The façade is given the address of a fixture member, so it must not use the ad object once the
  // fixture is gone. The clock lambda needs no capture because now is a static constant.
  void SetUp() override {
    SdkFixture::SetUp();
    ZorbelSupport::SetAds(&ads);
    Script("/api/v1/user", [](const json&) { return sdktest::Envelope(json::object()); });
    JwtUtility::SetUtcClock([] { return now; });
  }
  // Takes an absolute expiry in seconds, so tests write it relative to the pinned clock, such as
  // now - 1 for one second past.
  static std::string Token(std::int64_t exp) { return JwtUtility::EncodeJwt(json{{"exp", exp}}, "k"); }
  // Scripts a log-in that succeeds, with a token good for 3600 s after the pinned clock. The coin
  // is a parameter because one test needs a server figure that differs from the stored one.
  void AcceptLogin(int coin = 120) {
    Script("/api/v1/user/login", [coin](const json&) {
      return sdktest::Envelope(json{{"accessToken", Token(now + 3600)}, {"id", "acc"}, {"coin", coin}, {"money", 9}, {"adsCountdown", json::object()}},
                               true, "LOGIN_SUCCESS", "Login success ");
    });
  }

  static constexpr std::int64_t now = 1'900'000'000;
  CountingAds ads;
};

// Runs six log-ins without a reset between them, so a row's expectations hold only after the rows
// before it. The initialisation count goes 0, 0, 1, 1, 2, 2: an accepted log-in adds one, a
// refusal or a lost connection adds none.
TEST_F(ZorbelLoginSupportTest, OutcomeTable) {
  enum class Backend { Down, Refuses, Accepts };
  struct Case {
    const char* name;
    Backend backend;
    bool accountAfter, loggedAfter;
    int initsAfter;
  };
  // Each row continues the run of the row before, as the game's retry loop would.
  const Case cases[] = {
      {"refused before any account", Backend::Refuses, false, false, 0},
      {"down: offline account", Backend::Down, true, false, 0},
      {"accepted: same account reloaded", Backend::Accepts, true, true, 1},
      {"refused later: flag kept", Backend::Refuses, true, true, 1},
      {"accepted again: initialised again", Backend::Accepts, true, true, 2},
      {"down later: flag cleared, account kept", Backend::Down, true, false, 2},
  };
  // Set at the first row that leaves an account, the offline one of row two. Later log-ins must
  // reload that object and not replace it, or a pointer taken earlier would no longer be the
  // current account.
  ZorbelUser* firstAccount = nullptr;
  std::string lastToken;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.backend == Backend::Down) {
      UseUnreachableBackend();
    } else {
      UseScriptedBackend();
      if (c.backend == Backend::Accepts) AcceptLogin();
      else ScriptText("/api/v1/user/login", sdktest::Envelope(nullptr, false, "LOGIN_FAIL", "unknown game"));
    }
    auto tokenBefore = ZorbelHttpSupport::Token();
    auto record = Await(ZorbelSupport::LoginAsync());
    EXPECT_EQ(record.isSuccess, c.backend == Backend::Accepts);
    EXPECT_EQ(ZorbelSupport::GetUser() != nullptr, c.accountAfter);
    EXPECT_EQ(ZorbelSupport::IsLoggeds(), c.loggedAfter);
    EXPECT_EQ(ads.inits, c.initsAfter);
    if (c.backend == Backend::Refuses) {
      EXPECT_EQ(record.code, "LOGIN_FAIL");
      EXPECT_EQ(record.message, "unknown game");
      EXPECT_EQ(ZorbelHttpSupport::Token(), tokenBefore);
    }
    if (c.backend == Backend::Down) {
      // Asserted first, because two empty optionals would compare equal in the next check and hide
      // a missing error.
      ASSERT_TRUE(record.code.has_value());
      EXPECT_EQ(record.code, record.message);
    }
    if (c.backend == Backend::Accepts) {
      EXPECT_FALSE(ZorbelHttpSupport::Token().empty());
    }
    if (!firstAccount) firstAccount = ZorbelSupport::GetUser();
    if (firstAccount) {
      EXPECT_EQ(ZorbelSupport::GetUser(), firstAccount);
    }
  }
  EXPECT_EQ(ZorbelLoginSupport::adMode, AdMode::Admob);
}

TEST_F(ZorbelLoginSupportTest, OfflineAccountComesFromTheStoreAndALaterLogInReloadsIt) {
  // Must be in the store before the log-in, as the offline account takes its coin from there. Its
  // money is 0 until a server reply brings a figure.
  DataSave::SetInt("Coin", 33);
  UseUnreachableBackend();
  (void)Await(ZorbelSupport::LoginAsync());
  auto* offline = ZorbelSupport::GetUser();
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->Coin(), 33);
  EXPECT_EQ(offline->Money(), 0);
  EXPECT_FALSE(offline->adMob.has_value());
  int moneyShown = -1;
  offline->onChangeMoney += ZorbelAction<int>([&](int v) { moneyShown = v; });

  UseScriptedBackend();
  AcceptLogin(500);
  Script("/api/v1/user", [](const json&) { return sdktest::Envelope(json::object()); });
  EXPECT_TRUE(Await(ZorbelSupport::LoginAsync()).isSuccess);
  EXPECT_EQ(ZorbelSupport::GetUser(), offline);
  EXPECT_EQ(offline->Coin(), 33);  // the store wins over the server's 500
  EXPECT_EQ(offline->Money(), 9);
  EXPECT_EQ(offline->Id(), "acc");
  // The push goes out in frames after the log-in has returned, so a few are run before counting.
  driver->Step(3);
  // The progress kept while offline goes out once, now that the back-end answers.
  auto pushes = SeenAt("/api/v1/user");
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].body["coin"], 33);
  (void)Await(ZorbelSupport::LoginAsync());
  driver->Step(3);
  EXPECT_EQ(SeenAt("/api/v1/user").size(), 1u);  // nothing new: no second push
}

TEST_F(ZorbelLoginSupportTest, BodyHasTheFiveMembersInOrder) {
  AcceptLogin();
  (void)Await(ZorbelSupport::LoginAsync());
  // Changes the device between the two log-ins: the first body comes from a working lookup, the
  // second from a missing service.
  platform::AdvertisingIdBridge::Configure({.service = platform::AdvertisingService::Missing});
  (void)Await(ZorbelSupport::LoginAsync());
  auto logins = SeenAt("/api/v1/user/login");
  ASSERT_EQ(logins.size(), 2u);
  for (auto& login : logins) {
    std::vector<std::string> names;
    // The scripted hook parsed into a sorted map; the order is checked on the text below.
    for (auto& [key, value] : login.body.items()) names.push_back(key);
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(login.body["gamePackageId"], "com.woodspin.test");
    EXPECT_EQ(login.body["platform"], 0);
    EXPECT_EQ(login.body["adMode"], true);
    EXPECT_EQ(login.body["deviceId"], logins[0].body["deviceId"]);
  }
  EXPECT_TRUE(logins[0].body["adsId"].is_string());
  // A device without the advertising service still logs in, with "adsId" null.
  EXPECT_TRUE(logins[1].body["adsId"].is_null());
  EXPECT_TRUE(engine::Log::Contains("Advertising id lookup failed"));
  EXPECT_TRUE(ZorbelSupport::IsLoggeds());
}

TEST_F(ZorbelLoginSupportTest, BodyTextKeepsTheMemberOrder) {
  std::string text;
  // This hook receives the raw body text, which still shows the order that a sorted parse loses. A
  // refusal is enough as an answer, because the text has been captured by then.
  ZorbelHttpSupport::SetFakeServerHook([&](const std::string&, const std::string& body) {
    text = body;
    return std::optional<std::string>(sdktest::Envelope(nullptr, false, "NO", "no"));
  });
  (void)Await(ZorbelSupport::LoginAsync());
  // A missing key gives npos, the largest size there is, so its comparison fails when it stands on
  // the left.
  auto at = [&](const char* key) { return text.find(std::string("\"") + key + "\""); };
  EXPECT_LT(at("adsId"), at("gamePackageId"));
  EXPECT_LT(at("gamePackageId"), at("deviceId"));
  EXPECT_LT(at("deviceId"), at("platform"));
  EXPECT_LT(at("platform"), at("adMode"));
  EXPECT_NE(text.find('\n'), std::string::npos);  // indented
}

TEST_F(ZorbelLoginSupportTest, ReloadChecksTheTokenFirst) {
  auto noToken = Await(ZorbelSupport::RefreshUserAsync());
  ASSERT_TRUE(noToken.has_value());
  EXPECT_EQ(noToken->ToString(), "ResultRequest { isSuccess = False, code = No Token, message = No Token, coin = -1, exp = -1 }");

  // One second past expiry: the reload fails and drops the token. The recorded requests stay
  // empty, so neither this attempt nor the one without a token reached the server.
  ZorbelHttpSupport::SetToken(Token(now - 1));
  auto expired = Await(ZorbelSupport::RefreshUserAsync());
  EXPECT_EQ(expired->code, "Token Expired");
  EXPECT_TRUE(ZorbelHttpSupport::Token().empty());
  EXPECT_TRUE(seen.empty());

  // An expiry equal to the clock still counts as valid; the boundary lies between now - 1, refused
  // above, and now.
  ZorbelHttpSupport::SetToken(Token(now));
  ScriptText("/api/v1/user/info", sdktest::Envelope(json{{"id", "acc"}, {"money", 4}, {"adsCountdown", json::object()}}, true, "GET_SUCCESS", ""));
  auto reloaded = Await(ZorbelSupport::RefreshUserAsync());
  EXPECT_TRUE(reloaded->isSuccess);
  ASSERT_NE(ZorbelSupport::GetUser(), nullptr);
  EXPECT_EQ(ZorbelSupport::GetUser()->Money(), 4);
  EXPECT_TRUE(ZorbelSupport::IsLoggeds());
  EXPECT_EQ(ads.inits, 0);  // a reload leaves the ad object alone
}

TEST_F(ZorbelLoginSupportTest, ExpiredTokenIsRenewedByLoggingInBeforeTheRequest) {
  AcceptLogin();
  (void)Await(ZorbelSupport::LoginAsync());
  // Swaps the good token for one ten seconds out of date while the account stays, so the money
  // read finds it expired when it comes to send.
  ZorbelHttpSupport::SetToken(Token(now - 10));
  ScriptText("/api/v1/user/money", R"({"isSuccess": true, "data": 3})");
  (void)Await(ZorbelSupport::GetUser()->GetMoneyAsync());
  // One log-in is the test's own and one is the renewal. The renewal is a full log-in, which is
  // why the ad object's count reaches 2 as well.
  EXPECT_EQ(SeenAt("/api/v1/user/login").size(), 2u);
  EXPECT_FALSE(JwtUtility::IsTokenExpired(ZorbelHttpSupport::Token()));
  EXPECT_EQ(ads.inits, 2);
}

TEST_F(ZorbelLoginSupportTest, SuccessReplyWithoutATokenIsAFailedLogIn) {
  // The envelope claims success and carries an id, but the missing access token decides the
  // outcome.
  ScriptText("/api/v1/user/login", sdktest::Envelope(json{{"id", "acc"}}, true, "LOGIN_SUCCESS", ""));
  auto record = Await(ZorbelSupport::LoginAsync());
  EXPECT_FALSE(record.isSuccess);
  EXPECT_NE(ZorbelSupport::GetUser(), nullptr);  // the offline account, as without a connection
  EXPECT_FALSE(ZorbelSupport::IsLoggeds());
  EXPECT_EQ(ads.inits, 0);
}

}  // namespace
