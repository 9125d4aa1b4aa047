// Requests the back-end must refuse: wrong bodies, paths, methods and tokens. Each gets the
// envelope with the right status, a log line without secrets, and leaves the data as it was.
#include <gtest/gtest.h>

#include "server/AccessToken.h"
#include "server/Crypto.h"
#include "tests/server/support/TestServer.h"

namespace woodspin::server::testing {
namespace {

using nlohmann::json;

class BackendRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    token = LogIn(*client, "device-1");
    accountId = Send(*client, "GET", "/api/v1/user/info", "", token).body["data"]["id"];
    ASSERT_TRUE(server.Store().SetMoney(accountId, 50));
  }

  // Everything a refused request could have changed.
  json Snapshot() {
    Account a = *server.Store().Find(accountId);
    return {{"money", a.money}, {"coin", a.coin}, {"win", a.win}, {"lose", a.lose}, {"gameData", a.gameData},
            {"accounts", server.Store().List(std::nullopt).size()}};
  }

  static void ExpectEnvelope(const ApiReply& reply, int status, const std::string& code, const std::string& name) {
    EXPECT_EQ(reply.status, status) << name;
    ASSERT_TRUE(reply.body.is_object()) << name;
    EXPECT_EQ(reply.body["isSuccess"], false) << name;
    EXPECT_EQ(reply.body["statusCode"], status) << name;
    EXPECT_EQ(reply.body["success"]["code"], code) << name;
    EXPECT_FALSE(reply.body["success"]["message"].get<std::string>().empty()) << name;
  }

  TestServer server;
  std::unique_ptr<httplib::SSLClient> client = server.Client();
  std::string token;
  std::string accountId;
};

TEST_F(BackendRefusal, BadBodiesAreRefusedWith400AndChangeNothing) {
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    const char* code;
  } cases[] = {
      {"PUT", "/api/v1/user/money", "not json", "INVALID_JSON"},
      {"PUT", "/api/v1/user/money", "[-5]", "INVALID_JSON"},
      {"PUT", "/api/v1/user/money", R"({"money": -5)", "INVALID_JSON"},
      {"PUT", "/api/v1/user/money", R"({})", "MISSING_FIELD"},
      {"PUT", "/api/v1/user/money", R"({"money": "-5"})", "INVALID_FIELD"},
      {"PUT", "/api/v1/user/money", R"({"money": -5.5})", "INVALID_FIELD"},
      {"PUT", "/api/v1/user/money", R"({"money": -99999999999})", "INVALID_FIELD"},
      {"PUT", "/api/v1/user/win-lose", R"({"result": 1})", "INVALID_FIELD"},
      {"PUT", "/api/v1/user", R"({"coin": 1, "exp": 1, "levelMapCurrent": 1, "highRecord": 1})", "MISSING_FIELD"},
      {"PUT", "/api/v1/user", R"({"coin": 1, "exp": 1, "levelMapCurrent": 1, "highRecord": 1, "gameData": "a*b="})",
       "INVALID_FIELD"},
      {"PUT", "/api/v1/user/type-ads", R"({"typeAds": 3, "typeAdsCountdown": "x"})", "INVALID_FIELD"},
      {"PUT", "/api/v1/user/type-ads", R"({"typeAds": 0})", "MISSING_FIELD"},
      {"POST", "/api/v1/user/reward/received", R"({"rewardId": 5})", "INVALID_FIELD"},
      {"POST", "/api/v1/user/login", R"({"adsId": "a", "gamePackageId": "com.zorbel.woodspin", "deviceId": "d2"})",
       "MISSING_FIELD"},
      {"POST", "/api/v1/user/login",
       R"({"adsId": "a", "gamePackageId": "com.zorbel.woodspin", "deviceId": "", "platform": 0, "adMode": true})",
       "INVALID_FIELD"},
      {"POST", "/api/v1/user/login",
       R"({"adsId": "a", "gamePackageId": "com.zorbel.woodspin", "deviceId": "d\n2", "platform": 0, "adMode": true})",
       "INVALID_FIELD"},
  };
  json before = Snapshot();
  for (const Case& c : cases) {
    ExpectEnvelope(Send(*client, c.method, c.path, c.body, token), 400, c.code, c.body);
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(BackendRefusal, LogInForAnUnknownGameIsRefused) {
  std::string body = R"({"adsId": null, "gamePackageId": "com.other", "deviceId": "d", "platform": 0, "adMode": true})";
  ExpectEnvelope(Send(*client, "POST", "/api/v1/user/login", body), 403, "UNKNOWN_APPLICATION", "unknown game");
  EXPECT_EQ(server.Store().List(std::nullopt).size(), 1u);
}

TEST_F(BackendRefusal, OversizedBodyIsRefusedWith413) {
  std::string huge = R"({"money": -1, "padding": ")" + std::string(5000, 'x') + "\"}";
  json before = Snapshot();
  ExpectEnvelope(Send(*client, "PUT", "/api/v1/user/money", huge, token), 413, "BODY_TOO_LARGE", "oversized");
  EXPECT_EQ(Snapshot(), before);
  // The connection is still good for the next request.
  EXPECT_EQ(Send(*client, "GET", "/api/v1/user/money", "", token).body["data"], 50);
}

TEST_F(BackendRefusal, UnknownPathsAndMethodsAreRefused) {
  ExpectEnvelope(Send(*client, "GET", "/api/v1/user/nothing", "", token), 404, "NOT_FOUND", "unknown path");
  ExpectEnvelope(Send(*client, "GET", "/", "", token), 404, "NOT_FOUND", "root");
  ApiReply wrongMethod = Send(*client, "DELETE", "/api/v1/user/money", "", token);
  ExpectEnvelope(wrongMethod, 405, "METHOD_NOT_ALLOWED", "DELETE money");
  EXPECT_EQ(httplib::detail::get_header_value(wrongMethod.headers, "Allow", 0, ""), std::string("PUT, GET"));
  ExpectEnvelope(Send(*client, "POST", "/api/v1/user/info", "{}", token), 405, "METHOD_NOT_ALLOWED", "POST info");
  ExpectEnvelope(Send(*client, "FOO", "/api/v1/user/info", "", token), 405, "METHOD_NOT_ALLOWED", "FOO info");
  EXPECT_EQ(server.Store().Find(accountId)->money, 50);
}

TEST_F(BackendRefusal, ChunkedBodiesAreRefusedBecauseTheirSizeIsUnknown) {
  auto fresh = server.Client();
  auto reply = fresh->Put(
      "/api/v1/user/money", {{"Authorization", "Bearer " + token}},
      [](std::size_t, httplib::DataSink& sink) {
        const std::string body = R"({"money": -50})";
        sink.write(body.data(), body.size());
        sink.done();
        return true;
      },
      "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 411);
  EXPECT_EQ(json::parse(reply->body)["success"]["code"], "LENGTH_REQUIRED");
  EXPECT_EQ(server.Store().Find(accountId)->money, 50);
}

TEST_F(BackendRefusal, TokensThatDoNotHoldGet401) {
  AccessToken otherSecret("another-secret-0123456789abcdef-0123456789", 3600);
  std::string forgedPayload = token;
  {
    // Swap in a payload naming the same account with a later expiry, keeping the old signature.
    auto first = token.find('.');
    auto last = token.rfind('.');
    std::string payload = json{{"sub", accountId}, {"iat", server.Now()}, {"exp", server.Now() + 999999}}.dump();
    forgedPayload = token.substr(0, first + 1) + Base64UrlEncode(payload) + token.substr(last);
  }
  std::string unsignedToken = Base64UrlEncode(R"({"alg":"none","typ":"JWT"})") + "." +
                              Base64UrlEncode(json{{"sub", accountId}, {"exp", server.Now() + 60}}.dump()) + ".";
  struct Case {
    const char* name;
    std::string token;
  } cases[] = {
      {"none", ""},
      {"garbage", "not-a-token"},
      {"tampered signature", token.substr(0, token.size() - 2) + (token.back() == 'A' ? "BB" : "AA")},
      {"tampered payload", forgedPayload},
      {"other secret", otherSecret.Issue(accountId, server.Now())},
      {"alg none", unsignedToken},
  };
  for (const Case& c : cases) {
    ApiReply reply = Send(*client, "GET", "/api/v1/user/info", "", c.token);
    ExpectEnvelope(reply, 401, "UNAUTHORIZED", c.name);
    EXPECT_EQ(httplib::detail::get_header_value(reply.headers, "WWW-Authenticate", 0, ""), std::string("Bearer"));
    ExpectEnvelope(Send(*client, "PUT", "/api/v1/user/money", R"({"money": -50})", c.token), 401, "UNAUTHORIZED",
                   c.name);
  }
  EXPECT_EQ(server.Store().Find(accountId)->money, 50);
}

TEST_F(BackendRefusal, TokenExpiresAfterItsLifetime) {
  server.AdvanceClock(3600);
  EXPECT_EQ(Send(*client, "GET", "/api/v1/user/info", "", token).status, 200);  // "exp" equal to now still holds
  server.AdvanceClock(1);
  ApiReply reply = Send(*client, "GET", "/api/v1/user/info", "", token);
  ExpectEnvelope(reply, 401, "UNAUTHORIZED", "expired");
  EXPECT_EQ(reply.body["success"]["message"], "The token has expired.");
}

TEST_F(BackendRefusal, RefusalsAreLoggedWithoutSecrets) {
  LogCapture log;
  std::string callback = SignedCallback("tx-1", "nobody", "wrong-secret");
  std::string signature = json::parse(callback)["signature"];
  Send(*client, "PUT", "/api/v1/user/money", R"({"money": "secret-body-text"})", token);
  Send(*client, "GET", "/api/v1/user/info", "", token + "x");
  Send(*client, "POST", "/api/v1/adnetwork/reward-callback", callback);
  std::string text = log.Text();
  EXPECT_NE(text.find("PUT /api/v1/user/money 400 INVALID_FIELD"), std::string::npos) << text;
  EXPECT_NE(text.find("GET /api/v1/user/info 401 UNAUTHORIZED"), std::string::npos) << text;
  EXPECT_NE(text.find("reward-callback 403 INVALID_SIGNATURE"), std::string::npos) << text;
  for (const std::string& secret : {token, signature, std::string("secret-body-text"), std::string(kTokenSecret),
                                    std::string(kCallbackSecret)}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace woodspin::server::testing
