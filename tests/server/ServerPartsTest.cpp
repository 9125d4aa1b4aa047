// The server's pieces on their own: encodings, body parsing, settings, callback signatures, operator commands.
#include <gtest/gtest.h>

#include <sstream>

#include "server/AccessToken.h"
#include "server/AccountStore.h"
#include "server/Crypto.h"
#include "server/Envelope.h"
#include "server/JsonText.h"
#include "server/OperatorCommands.h"
#include "server/RequestBodies.h"
#include "server/RewardCallback.h"
#include "server/ServerSettings.h"
#include "tests/server/support/TestServer.h"

namespace woodspin::server::testing {
namespace {

using nlohmann::json;

TEST(ServerBase64, RoundTripsAndRefusesEverythingElse) {
  for (std::string bytes : {std::string(""), std::string("a"), std::string("ab"), std::string("abc"),
                            std::string("\xff\x00\x10", 3)}) {
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
    EXPECT_EQ(Base64UrlDecode(Base64UrlEncode(bytes)), bytes);
  }
  EXPECT_EQ(Base64Encode("abc"), "YWJj");
  for (const char* bad : {"YWJ", "YW=j", "Y===", "YWJj\n", "YR==", "-_8="}) EXPECT_FALSE(Base64Decode(bad)) << bad;
  EXPECT_FALSE(Base64UrlDecode("YWJj+"));
}

// The envelope is written by hand around its data; it must print as the JSON object of its members
// does, byte for byte, which clients and their recorded replies rely on.
TEST(ServerEnvelope, PrintsAsTheJsonObjectOfItsMembers) {
  Reply withData = Success("GET_SUCCESS", "Get data success.", {{"id", "a1"}, {"adsCountdown", {{"b", 0}}}, {"coin", -3}});
  Reply refused = Refusal(409, "NOT_ENOUGH_MONEY", "Not enough money: \"quoted\" \u00e9.", json{{"money", 2}});
  Reply failed = Failure(400, "INVALID_JSON", std::string("bad byte \xff and a tab\t"));
  for (const Reply* reply : {&withData, &refused, &failed}) {
    json envelope = {{"isSuccess", reply->isSuccess},
                     {"statusCode", reply->statusCode},
                     {"data", reply->data},
                     {"success", {{"code", reply->code}, {"message", reply->message}}}};
    EXPECT_EQ(reply->Body(), envelope.dump(-1, ' ', false, json::error_handler_t::replace));
  }
}

// Strings written by hand print as the JSON printer prints them: every escape, control bytes,
// DEL, multi-byte UTF-8 and invalid bytes (replaced).
TEST(ServerJsonText, StringsPrintAsTheJsonPrinterPrintsThem) {
  std::string everyAsciiByte;
  for (int c = 1; c < 0x80; ++c) everyAsciiByte += static_cast<char>(c);
  const std::vector<std::string> cases = {
      "",
      "plain text 123",
      everyAsciiByte,
      std::string("nul \0 inside", 11),
      "quote \" backslash \\ slash /",
      "\b\f\n\r\t\x01\x1f\x7f",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\xaa",
      "bad \xff byte, cut \xe2\x82 sequence",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(JsonString(text), json(text).dump(-1, ' ', false, json::error_handler_t::replace)) << text;
    std::string appended = "[";
    AppendJsonString(appended, text);
    EXPECT_EQ(appended, "[" + JsonString(text));
  }
}

// Payloads signed with the key are read the same whether they have the shape Issue writes (read
// without the JSON parser) or any other: members in another order, escapes, extra members, and
// the malformed ones refused.
TEST(ServerAccessToken, EverySignedPayloadReadsAsTheJsonItHolds) {
  const std::string secret = "token-secret-for-this-test-0123456789abcdef";
  AccessToken tokens(secret, 3600);
  auto signedToken = [&](const std::string& payload) {
    std::string input = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + Base64UrlEncode(payload);
    return input + "." + Base64UrlEncode(HmacSha256Key(secret).Sign(input));
  };
  struct Case {
    std::string payload;
    TokenCheck check;
    std::string accountId;
  };
  const std::vector<Case> cases = {
      {R"({"exp":2000,"iat":1000,"sub":"acc1"})", TokenCheck::Valid, "acc1"},
      {R"({"sub":"acc1","iat":1000,"exp":2000})", TokenCheck::Valid, "acc1"},
      {R"({"exp":2000,"iat":1000,"sub":"a\"b\\c\u00e9"})", TokenCheck::Valid, "a\"b\\c\xc3\xa9"},
      {R"({"exp":2000,"iat":1000,"sub":"acc1","more":[1]})", TokenCheck::Valid, "acc1"},
      {R"({"exp":2000,"iat":1000,"sub":"acc1"} )", TokenCheck::Valid, "acc1"},
      {R"({"exp":2000,"sub":"acc1"})", TokenCheck::Valid, "acc1"},
      {R"({"exp":1499,"iat":1000,"sub":"acc1"})", TokenCheck::Expired, ""},
      {R"({"exp":"2000","iat":1000,"sub":"acc1"})", TokenCheck::Malformed, ""},
      {R"({"exp":02000,"iat":1000,"sub":"acc1"})", TokenCheck::Malformed, ""},
      {R"({"exp":2000,"iat":1000,"sub":7})", TokenCheck::Malformed, ""},
      {R"({"exp":2000,"iat":1000})", TokenCheck::Malformed, ""},
      {R"({"exp":2000,"iat":1000,"sub":"acc1")", TokenCheck::Malformed, ""},
      {R"({"exp":99999999999999999999,"iat":1000,"sub":"acc1"})", TokenCheck::Malformed, ""},
  };
  for (const Case& c : cases) {
    VerifiedToken verified = tokens.Verify(signedToken(c.payload), 1500);
    EXPECT_EQ(verified.check, c.check) << c.payload;
    if (c.check == TokenCheck::Valid) {
      EXPECT_EQ(verified.claims.accountId, c.accountId) << c.payload;
      EXPECT_EQ(verified.claims.expiresAt, 2000) << c.payload;
    }
  }
  std::int64_t expiresAt = 0;
  VerifiedToken issued = tokens.Verify(tokens.Issue("65a1b2", 1000, &expiresAt), 1000);
  EXPECT_EQ(issued.check, TokenCheck::Valid);
  EXPECT_EQ(issued.claims.accountId, "65a1b2");
  EXPECT_EQ(issued.claims.issuedAt, 1000);
  EXPECT_EQ(issued.claims.expiresAt, expiresAt);
}

// A key made ready once signs as the one-shot HMAC does, for keys shorter than, as long as and
// longer than the hash's block (64 bytes), which is hashed first.
TEST(ServerHmac, AKeyMadeReadyOnceSignsAsTheOneShotHmac) {
  for (std::size_t length : {0u, 1u, 32u, 63u, 64u, 65u, 200u}) {
    std::string key(length, '\0');
    for (std::size_t i = 0; i < length; ++i) key[i] = static_cast<char>(i * 7 + 1);
    HmacSha256Key ready(key);
    for (std::string message : {std::string(), std::string("a"), std::string(1000, 'm')}) {
      EXPECT_EQ(LowerHex(ready.Sign(message)), LowerHex(HmacSha256(key, message))) << "key of " << length << " bytes";
    }
  }
}

TEST(ServerBodies, LoginAcceptsWhatTheClientSends) {
  auto parsed = ParseLoginBody(R"({
    "adsId": null, "gamePackageId": "com.zorbel.woodspin", "deviceId": "d-1", "platform": 0, "adMode": true })");
  ASSERT_TRUE(std::holds_alternative<LoginBody>(parsed));
  auto body = std::get<LoginBody>(parsed);
  EXPECT_FALSE(body.adsId);
  EXPECT_EQ(body.deviceId, "d-1");
}

TEST(ServerBodies, NumbersMustBeWhole32BitValues) {
  struct Case {
    const char* body;
    bool accepted;
  } cases[] = {
      {R"({"money": -2147483648})", true}, {R"({"money": 2147483647})", true}, {R"({"money": 2147483648})", false},
      {R"({"money": 1e3})", false},        {R"({"money": null})", false},      {R"({"money": true})", false},
      {R"({"money": 18446744073709551615})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::holds_alternative<MoneyBody>(ParseMoneyBody(c.body)), c.accepted) << c.body;
  }
}

TEST(ServerBodies, RewardedInterstitialNeedsNoCooldownKey) {
  auto parsed = ParseTypeAdsBody(R"({"typeAds": 2})");
  ASSERT_TRUE(std::holds_alternative<TypeAdsBody>(parsed));
  EXPECT_EQ(std::get<TypeAdsBody>(parsed).typeAds, AdPosition::Intersitial);
}

TEST(ServerRewardCallback, SignatureMatchesTheDocumentedExample) {
  RewardCallbackBody body{"tx-123", "ads-1", "com.zorbel.woodspin", 1, "reward", ""};
  EXPECT_EQ(RewardCallbackMessage(body), "tx-123\nads-1\ncom.zorbel.woodspin\n1\nreward");
  EXPECT_EQ(SignRewardCallback("example-secret", body),
            "1a42ec19b23916102e66685adb68fc82ad8890a65f39524f595b2255408ac9df");
  body.signature = SignRewardCallback("example-secret", body);
  EXPECT_TRUE(HasValidSignature("example-secret", body));
  EXPECT_FALSE(HasValidSignature("", body));
  body.rewardAmount = 2;
  EXPECT_FALSE(HasValidSignature("example-secret", body));
}

TEST(ServerOfferWallCallback, SignedTextNamesTheWall) {
  OfferWallCallbackBody body{"tx-9", "ads-1", "tj", 40, ""};
  EXPECT_EQ(OfferWallCallbackMessage(OfferWall::Tapjoy, body), "tapjoy\ntx-9\nads-1\ntj\n40");
  EXPECT_EQ(SignOfferWallCallback("example-secret", OfferWall::Tapjoy, body),
            "fd851023c6032471eae6d25e33cdc6263611a0081d064ce2d57a96b3319e9216");
}

TEST(ServerSettingsCheck, RefusesSettingsThatCannotServeSafely) {
  auto valid = [] {
    json values = TestSettings();
    values["tls"] = {{"certificate", "c.pem"}, {"key", "k.pem"}};
    return values;
  };
  EXPECT_NO_THROW(CheckServingSettings(ReadServerSettings(valid())));
  struct Case {
    const char* name;
    std::function<void(json&)> change;
  } cases[] = {
      {"no secret", [](json& v) { v["token"].erase("secret"); }},
      {"short secret", [](json& v) { v["token"]["secret"] = "short"; }},
      {"plain HTTP off loopback",
       [](json& v) {
         v["listen"]["plainHttp"] = true;
         v["listen"]["host"] = "0.0.0.0";
       }},
      {"no certificate", [](json& v) { v.erase("tls"); }},
      {"no application", [](json& v) { v.erase("applications"); }},
      {"typo in a key record", [](json& v) { v["applications"]["woodspin"]["tapJoy"]["kee"] = "x"; }},
      {"wrong type", [](json& v) { v["listen"]["port"] = "8443"; }},
      {"negative cooldown", [](json& v) { v["applications"]["woodspin"]["cooldownSeconds"]["gameplayCD"] = -1; }},
      {"cooldown type the game never sends",
       [](json& v) { v["applications"]["woodspin"]["cooldownSeconds"]["gamePlayCD"] = 60; }},
      {"a deadline of no time", [](json& v) { v["limits"]["headSeconds"] = 0; }},
      {"a deadline as text", [](json& v) { v["limits"]["keepAliveSeconds"] = "60"; }},
      {"negative connections per address", [](json& v) { v["limits"]["maxConnectionsPerAddress"] = -1; }},
  };
  for (const Case& c : cases) {
    json values = valid();
    c.change(values);
    EXPECT_THROW(CheckServingSettings(ReadServerSettings(values)), SettingsError) << c.name;
  }
  json loopback = valid();
  loopback["listen"]["plainHttp"] = true;
  EXPECT_NO_THROW(CheckServingSettings(ReadServerSettings(loopback)));
}

// The shipped sample, the development secrets file and the scripts' overrides know only keys
// the back-end reads; a typo is warned about by name.
TEST(ServerSettingsCheck, KnownKeysPassAndTyposAreNamed) {
  const char* argv[] = {"woodspin-server", "--set", "listen.port=0", "--set", "tls.certificate=c.pem",
                        "--set", "database.file=a.db", "--set", "applications.woodspin.gamePackageId=com.x",
                        "--set", "limits.thread=8"};
  json values = engine::Settings::Load(WOODSPIN_SAMPLE_SETTINGS).Values();
  values.merge_patch(json::parse(R"({"applications": {"woodspin": {"rewardCallbackSecret": "a", "offerWallCallbackSecret": "b"}}})"));
  values.merge_patch(TestSettings());
  engine::Settings settings(values);
  settings.ApplyArguments(11, argv);
  std::vector<std::string> warnings;
  settings.Check(ServerSettingKeys(), [&warnings](const std::string& text) { warnings.push_back(text); });
  EXPECT_EQ(warnings, std::vector<std::string>{"setting limits.thread is not one this program knows; it does nothing"});
  EXPECT_NO_THROW(ReadServerSettings(settings.Values()));
}

TEST(ServerSettingsCheck, CooldownsBelongToTheirGame) {
  AppSettings app = ReadServerSettings(TestSettings()).applications.at(0);
  EXPECT_EQ(app.CooldownFor(std::string("gameplayCD_") + kTestApp), 60);
  EXPECT_EQ(app.CooldownFor("gameplayCD_com.other.game"), 0);
  EXPECT_EQ(app.CooldownFor(std::string("_") + kTestApp), 0);
}

TEST(ServerOperatorCommands, ListSetMoneyAndNoAds) {
  TestServer server;
  auto client = server.Client();
  LogIn(*client, "device-1");
  std::string id = server.Store().List(std::nullopt).at(0).id;
  auto run = [&](std::vector<std::string> args, std::string* out = nullptr) {
    std::ostringstream o, e;
    int status = RunAccountsCommand(server.Store(), args, o, e);
    if (out) *out = o.str();
    return status;
  };
  EXPECT_EQ(run({"set-money", id, "250"}), 0);
  EXPECT_EQ(run({"grant-no-ads", id}), 0);
  std::string listing;
  EXPECT_EQ(run({"list", "--app", kTestApp}, &listing), 0);
  EXPECT_NE(listing.find(id + "\t" + kTestApp + "\tdevice-1\tads-1\t250"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\tyes\t"), std::string::npos);
  EXPECT_EQ(run({"revoke-no-ads", id}), 0);
  EXPECT_FALSE(server.Store().Find(id)->buyNoAds);
  EXPECT_EQ(run({"set-money", id, "-1"}), 2);
  EXPECT_EQ(run({"set-money", id, "12abc"}), 2);
  EXPECT_EQ(run({"set-money", "no-such-account", "1"}), 1);
  EXPECT_EQ(server.Store().Find(id)->money, 250);
}

}  // namespace
}  // namespace woodspin::server::testing
