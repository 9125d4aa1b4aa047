#include "sdk/Modules/FakeServer.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/Device/DeviceInfo.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/JsonRead.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelConfig.h"

namespace Zorbel::SDK::Ads {

FakeServer FakeServer::Instance;

namespace {
using Json = nlohmann::ordered_json;

constexpr const char* AccountId = "66ab55b4c5f1e2a3b4c5d6e7";
constexpr const char* RewardUserId = "66ab55b4c5f1e2a3b4c5d6e8";
constexpr const char* RewardId = "66ab5e01d2c3b4a5968778f9";
// 2100-01-01T00:00:00Z: the offline token must outlive every build.
constexpr std::int64_t TokenExpiry = 4102444800;

Json ParseBody(const std::string& json) {
  auto body = Json::parse(json);
  if (!body.is_object()) throw std::runtime_error("the request body is not a JSON object: " + json.substr(0, 200));
  return body;
}

int Number(const Json& body, const char* key) {
  auto it = body.find(key);
  return it == body.end() || it->is_null() ? 0 : detail::ToInt32(nlohmann::json(*it));
}

Json Text(const Json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return nullptr;
  return it->is_string() ? *it : Json(it->dump());
}

Json StoredText(const std::string& key) {
  if (!DataSave::HasKey(key)) return nullptr;
  return DataSave::GetString(key, "");
}

std::string Envelope(Json data, const char* code, const char* message) {
  Json reply;
  reply["data"] = std::move(data);
  reply["isSuccess"] = true;
  reply["statusCode"] = 200;
  reply["success"] = Json{{"code", code}, {"message", message}};
  return reply.dump(2);
}

std::string Updated(Json data) { return Envelope(std::move(data), "UPDATE_SUCCESS", "Update success."); }

int AddTo(const std::string& key, int amount) {
  int value = DataSave::GetInt(key, 0) + amount;
  DataSave::SetInt(key, value);
  return value;
}

Json GameConfig() {
  const auto& text = ZorbelConfig::Instance().gameConfig;
  auto config = Json::parse(text.empty() ? "{}" : text);
  if (!config.is_object()) throw std::runtime_error("the settings' gameConfig is not a JSON object");
  return config;
}

std::string Login(const std::string& json) {
  auto body = ParseBody(json);
  Json data;
  data["accessToken"] = FakeServer::AccessToken();
  data["timeExpired"] = "2027-04-28T09:31:01.003Z";
  data["gamePackageId"] = Text(body, "gamePackageId");
  data["gameId"] = 0;
  data["deviceId"] = Text(body, "deviceId");
  data["adsId"] = Text(body, "adsId");
  data["platform"] = Number(body, "platform");
  data["gameConfig"] = GameConfig();
  data["locked"] = false;
  data["coin"] = DataSave::GetInt("__coin", 0);
  data["money"] = DataSave::GetInt("__money", 0);
  data["exp"] = DataSave::GetInt("__exp", 0);
  data["levelMapCurrent"] = DataSave::GetInt("__levelMapCurrent", 0);
  data["gameData"] = StoredText("__gameData");
  data["win"] = DataSave::GetInt("__win", 0);
  data["lose"] = DataSave::GetInt("__lose", 0);
  data["_id"] = AccountId;
  data["createdAt"] = "2024-08-01T09:31:00.922Z";
  data["lastLogin"] = "2024-08-01T09:31:01.003Z";
  data["__v"] = 0;
  data["id"] = AccountId;
  Json reply;
  reply["data"] = std::move(data);
  reply["isSuccess"] = true;
  reply["statusCode"] = 200;
  reply["success"] = Json{{"code", "LOGIN_SUCCESS"}, {"message", "Login success "}};
  return reply.dump();
}

std::string UserInfo(const std::string&) {
  Json body;
  body["adsId"] = "4bszie";
  body["gamePackageId"] = platform::DeviceInfo::ApplicationId();
  body["deviceId"] = platform::DeviceInfo::UniqueDeviceId();
  body["platform"] = 0;
  return Login(body.dump(2));
}

std::string SetAll(const std::string& json) {
  auto body = ParseBody(json);
  DataSave::SetInt("__coin", Number(body, "coin"));
  DataSave::SetInt("__exp", Number(body, "exp"));
  DataSave::SetInt("__levelMapCurrent", Number(body, "levelMapCurrent"));
  auto gameData = Text(body, "gameData");
  DataSave::SetString("__gameData", gameData.is_null() ? "" : gameData.get<std::string>());
  return Updated(Json::object());
}

std::string AddCoin(const std::string& json) { return Updated(Json{{"coin", AddTo("__coin", Number(ParseBody(json), "coin"))}}); }
std::string AddExp(const std::string& json) { return Updated(Json{{"exp", AddTo("__exp", Number(ParseBody(json), "exp"))}}); }
std::string SetLevelCurMap(const std::string& json) {
  auto body = ParseBody(json);
  return Updated(Json{{"levelMapCurrent", AddTo("__levelMapCurrent", Number(body, "levelMapCurrent"))}});
}

// As the back-end: the read (no body) answers the money as the number under
// "data"; a change (a body with "money") moves the offline money and answers
// the money it leaves as "data"."money", which the account then holds.
std::string AddMoney(const std::string& json) {
  const int held = DataSave::GetInt("__money", 0);
  if (json.empty()) return Updated(held);
  const int after = held + Number(ParseBody(json), "money");
  if (after < 0) {
    auto refusal = Json::parse(Envelope(Json{{"money", held}}, "NOT_ENOUGH_MONEY", "Not enough money."));
    refusal["isSuccess"] = false;
    return refusal.dump(2);
  }
  DataSave::SetInt("__money", after);
  return Updated(Json{{"money", after}});
}

std::string SetWinLose(const std::string& json) {
  auto body = ParseBody(json);
  auto it = body.find("result");
  bool isWin = it != body.end() && it->is_boolean() && it->get<bool>();
  AddTo(isWin ? "__win" : "__lose", 1);
  return Updated(Json{{"win", DataSave::GetInt("__win", 0)}, {"lose", DataSave::GetInt("__lose", 0)}});
}

std::string SetData(const std::string& json) {
  auto gameData = Text(ParseBody(json), "gameData");
  DataSave::SetString("__gameData", gameData.is_null() ? "" : gameData.get<std::string>());
  return Updated(Json::object());
}

std::string GetRewar(const std::string&) {
  return Envelope(Json{{"amount", 1}, {"isSuccess", true}, {"user", RewardUserId}, {"id", RewardId}}, "GET_SUCCESS",
                  "Get data success.");
}

std::string Received(const std::string&) { return Updated(Json{{"coin", 1}, {"money", 701}}); }

// The announcement of a rewarded view, answered as the back-end does.
std::string TypeAds(const std::string&) { return Updated(Json{{"rewardId", RewardId}}); }

using Handler = std::function<std::string(const std::string&)>;
const std::map<std::string, Handler>& Handlers() {
  static const std::map<std::string, Handler> handlers = {
      {"/api/v1/user/login", Login},
      {"/api/v1/user/info", UserInfo},
      {"/api/v1/user", SetAll},
      {"/api/v1/user/coin", AddCoin},
      {"/api/v1/user/exp", AddExp},
      {"/api/v1/user/level-map-current", SetLevelCurMap},
      {"/api/v1/user/money", AddMoney},
      {"/api/v1/user/win-lose", SetWinLose},
      {"/api/v1/user/sync", SetData},
      {"/api/v1/user/reward", GetRewar},
      {"/api/v1/user/reward/received", Received},
      {"/api/v1/user/type-ads", TypeAds},
  };
  return handlers;
}

// Pads a member so that the JSON text is exactly `length` bytes long.
nlohmann::ordered_json PaddedTo(nlohmann::ordered_json object, const char* padMember, std::size_t length) {
  object[padMember] = "";
  auto size = object.dump().size();
  if (size > length) throw std::logic_error("offline token claims are too long");
  object[padMember] = std::string(length - size, '0');
  return object;
}
}  // namespace

std::optional<std::string> FakeServer::GetFakeUrl(const std::string& url, const std::string& json) const {
  auto it = Handlers().find(url);
  if (it == Handlers().end()) return std::nullopt;
  return it->second(json);
}

const std::string& FakeServer::AccessToken() {
  // 82-byte header and payload give the token's 110-character parts.
  static const std::string token = [] {
    auto header = PaddedTo(nlohmann::ordered_json{{"alg", "HS256"}, {"typ", "JWT"}}, "kid", 82);
    header.erase("alg");
    header.erase("typ");
    nlohmann::json extraHeader = header;
    auto payload = PaddedTo(nlohmann::ordered_json{{"sub", AccountId}, {"iat", 1722504661}, {"exp", TokenExpiry}}, "jti", 82);
    return JwtUtility::EncodeJwt(nlohmann::json(payload), ZorbelConfig::Instance().fakeServerTokenKey, &extraHeader);
  }();
  return token;
}

}  // namespace Zorbel::SDK::Ads
