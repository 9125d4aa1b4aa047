#include "sdk/Modules/ZorbelUser.h"

#include "sdk/Modules/Base64.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/JsonRead.h"

namespace Zorbel::SDK::Ads {

namespace {
// Base64 text to the UTF-8 text it encodes; the empty text when it cannot.
std::string ConvertFromBase64(const nlohmann::json* text) {
  if (!text || !text->is_string()) return "";
  auto bytes = detail::Base64Decode(text->get_ref<const std::string&>());
  return bytes ? detail::ReadUtf8(*bytes) : "";
}

const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

std::shared_ptr<ZorbelUser> ZorbelUser::FromServer(const nlohmann::ordered_json& data) {
  std::shared_ptr<ZorbelUser> user(new ZorbelUser());
  user->LoadUser(data);
  // The snapshot starts empty, so the loaded values reach the back-end at once.
  user->StartPush();
  return user;
}

std::shared_ptr<ZorbelUser> ZorbelUser::FromLocalStore() {
  std::shared_ptr<ZorbelUser> user(new ZorbelUser());
  user->LoadDataLocal();
  return user;
}

void ZorbelUser::LoadUser(const nlohmann::ordered_json& reply) {
  const nlohmann::json data(reply);
  try {
    if (!data.is_object()) throw std::runtime_error("the account data is not an object: " + data.dump());
    using namespace detail;
    _id = TextOr(data, "id");
    gamePackageId = TextOr(data, "gamePackageId");
    gameId = IntOr(data, "gameId", 0);
    deviceId = TextOr(data, "deviceId");
    adsId = TextOr(data, "adsId");
    platform = static_cast<Zorbel::SDK::Ads::Platform>(IntOr(data, "platform", 0));
    if (auto it = data.find("gameConfig"); it == data.end()) {
      gameConfig.reset();
    } else if (it->is_object()) {
      gameConfig = *it;
    } else {
      throw std::runtime_error("gameConfig is not an object: " + it->dump());
    }
    locked = BoolOr(data, "locked", false);
    _coin = IntOr(data, "coin", 0);
    _money = IntOr(data, "money", 0);
    _exp = IntOr(data, "exp", 0);
    _levelMapCurrent = IntOr(data, "levelMapCurrent", 0);
    _win = IntOr(data, "win", 0);
    _lose = IntOr(data, "lose", 0);
    _highRecord = IntOr(data, "highRecord", 0);
    _buyNoAds = BoolOr(data, "buyNoAds", false);

    // A reply without a key block keeps the one held so far.
    if (auto it = data.find("ironSource"); it != data.end()) ironSource = IronSourceKey::FromJson(*it);
    if (auto it = data.find("tapJoy"); it != data.end()) tapJoy = TapJoyKey::FromJson(*it);
    if (auto it = data.find("fyber"); it != data.end()) fyber = FyberKey::FromJson(*it);
    if (auto it = data.find("adMob"); it != data.end()) adMob = AdsMobKey::FromJson(*it);

    if (auto it = reply.find("adsCountdown"); it != reply.end()) {
      adCooldownHelper.AssignData(*it);
    } else {
      engine::Log::Error("adsCountdown not found");
    }
    auto gameData = data.find("gameData");
    _gameData = ConvertFromBase64(gameData == data.end() ? nullptr : &*gameData);
    LoadDataLocal();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("LoadUser failed: ") + e.what());
    return;
  }
  onReLoadUser();
}

void ZorbelUser::LoadDataLocal() {
  // Once the store holds anything it wins: the server's progress values count
  // only on a device whose store is empty.
  if (!DataSave::IsFileExists()) {
    DataSave::SetString("GameData", _gameData);
    DataSave::SetInt("HightRecord", _highRecord);
    DataSave::SetInt("LevelMapCurrent", _levelMapCurrent);
    DataSave::SetInt("Exp", _exp);
    DataSave::SetInt("Coin", _coin);
    return;
  }
  _gameData = DataSave::GetString("GameData", "");
  _highRecord = DataSave::GetInt("HightRecord", 0);
  _levelMapCurrent = DataSave::GetInt("LevelMapCurrent", 0);
  _exp = DataSave::GetInt("Exp", 0);
  _coin = DataSave::GetInt("Coin", 0);
}

std::string ZorbelUser::ToString() const {
  auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
  return "User { id = " + text(_id) + ", gamePackageId = " + text(gamePackageId) + ", " + "gameId = " +
         std::to_string(gameId) + ", " + "deviceId = " + text(deviceId) + ", adsId = " + text(adsId) + ", " +
         "platform = " + (platform == Zorbel::SDK::Ads::Platform::IOS ? "IOS" : "Android") + ", " +
         "gameConfig = " + (gameConfig ? gameConfig->dump() : "") + ", " + "locked = " + Flag(locked) + ", " +
         "coin = " + std::to_string(_coin) + ", " + "exp = " + std::to_string(_exp) + ", " +
         "levelMapCurrent = " + std::to_string(_levelMapCurrent) + ", " + "gameData = " + _gameData + ", " +
         "tapJoy = " + (tapJoy ? tapJoy->ToString() : "") + ", " + "ironSource = " +
         (ironSource ? ironSource->ToString() : "") + " " + "}";
}

}  // namespace Zorbel::SDK::Ads
