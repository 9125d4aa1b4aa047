#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sdk/Ads/AdCooldownHelper.h"
#include "engine/Core/Log.h"
#include "sdk/Modules/CacheZorbelUserSyncServer.h"
#include "sdk/Modules/ZorbelAction.h"
#include "sdk/Modules/ZorbelUserKeys.h"
#include "sdk/Networld/WebRequest.h"
#include "sdk/Networld/ZorbelResultRequest.h"
#include "engine/Tasks/Task.h"

namespace Zorbel::SDK::Ads {

// The player's account. Progress values (coins, exp, level map, best record,
// game data) live on the device first: each change is stored locally at once
// and pushed to the back-end in one request 60 s of game time after the first
// change. Money belongs to the back-end: every change is a server request.
// One object per run, shared by the log-in; reloads update it in place.
class ZorbelUser : public std::enable_shared_from_this<ZorbelUser> {
 public:
  // Built from the back-end's account object; starts a progress push at once.
  static std::shared_ptr<ZorbelUser> FromServer(const nlohmann::ordered_json& data);
  // The offline account, from the local store alone.
  static std::shared_ptr<ZorbelUser> FromLocalStore();
  ~ZorbelUser() = default;
  ZorbelUser(const ZorbelUser&) = delete;
  ZorbelUser& operator=(const ZorbelUser&) = delete;

  // SDK-internal: (re)fills the account from an account object and merges the
  // local store. A member that does not convert ends the load there, logged.
  // The cooldowns are merged in the reply's own key order.
  void LoadUser(const nlohmann::ordered_json& reply);

  const std::optional<std::string>& Id() const { return _id; }
  int Coin() const { return _coin; }
  void SetCoin(int value);
  int Money() const { return _money; }
  int Exp() const { return _exp; }
  void SetExp(int value);
  int Win() const { return _win; }
  int Lose() const { return _lose; }
  int LevelMapCurrent() const { return _levelMapCurrent; }
  void SetLevelMapCurrent(int value);
  int HightRecord() const { return _highRecord; }
  void SetHightRecord(int value);
  const std::string& GameData() const { return _gameData; }
  void SetGameData(std::string value);
  bool BuyNoAds() const { return _buyNoAds; }
  bool IsRunAutoSave() const { return isRunAutoSave; }
  const CacheZorbelUserSyncServer& CacheDataSyncServer() const { return cacheDataSyncServer; }

  // Money: server requests; Money follows the server's answer, its money-after
  // figure when the reply carries one. A change once sent completes on the
  // account even when its caller stops waiting.
  engine::Task<ZorbelResultRequest> UseMoneyAsync(int money);
  engine::Task<ZorbelResultRequest> AddMoneyAsync(int money);
  // An unreadable reply, or one without a whole number as its "data", is a failed read.
  engine::Task<std::optional<ZorbelResultRequest>> GetMoneyAsync();
  engine::Task<std::optional<ZorbelResultRequest>> SetWinLoseAsync(bool isWin);

  // Local changes that reach the back-end with the next push.
  engine::Task<ZorbelResultRequest> AddCoinAsync(int coin);
  engine::Task<ZorbelResultRequest> AddExpAsync(int exp);
  engine::Task<ZorbelResultRequest> SetHighRecordAsync(int highRecord);
  engine::Task<ZorbelResultRequest> SetLevelMapCurrentAsync(int levelMapCurrent);  // adds
  engine::Task<ZorbelResultRequest> SaveDataAsync(std::string data);
  std::string GetData() const { return _gameData; }
  engine::Task<> ResetData();
  // Starts a push that belongs to no caller's routine, so that closing a screen never cancels it.
  // Without a change since the last accepted push it sends nothing.
  void StartPush();
  // The progress push the setters schedule: all five values in one request,
  // or "UPDATE_DUPLICATE" without a request when nothing changed since the last.
  engine::Task<std::optional<ZorbelResultRequest>> SaveAllAsync();

  // One value of the remote game configuration, or T's default (logged on failure).
  template <class T>
  T GetConfig(const std::string& key) const;
  template <class T>
  std::optional<T> ParseGameConfigToObject() const;
  std::string ToString() const;

  std::optional<std::string> gamePackageId;
  int gameId = 0;
  std::optional<std::string> deviceId;
  std::optional<std::string> adsId;
  Zorbel::SDK::Ads::Platform platform = Zorbel::SDK::Ads::Platform::Android;
  std::optional<nlohmann::json> gameConfig;
  bool locked = false;
  std::optional<TapJoyKey> tapJoy;
  std::optional<FyberKey> fyber;
  std::optional<IronSourceKey> ironSource;
  std::optional<AdsMobKey> adMob;
  AdCooldownHelper adCooldownHelper;

  ZorbelAction<int> onChangeCoin, onChangeMoney, onChangeExp, onChangeLevelMapCurrent;
  ZorbelAction<const std::string&> onChangeGameData;
  ZorbelAction<int> onChangeHighRecord;
  ZorbelAction<> onReLoadUser;

 private:
  ZorbelUser() = default;
  void LoadDataLocal();
  template <class T, class Callback>
  void SetProgress(T& field, T value, const char* storeKey, Callback& onChange);
  void AutoSave();
  static engine::Task<> AutoSaveRoutine(std::shared_ptr<ZorbelUser> self);
  engine::Task<WebRequest> AddCurrency(std::string currency, int amount);
  engine::Task<ZorbelResultRequest> ChangeMoneyAsync(int change, const char* operation);
  engine::Task<ZorbelResultRequest> SendMoneyChange(int change);

  std::optional<std::string> _id;
  int _coin = 0;
  int _money = 0;
  int _exp = 0;
  int _win = 0;
  int _lose = 0;
  int _levelMapCurrent = 0;
  int _highRecord = 0;
  std::string _gameData;
  bool isRunAutoSave = false;
  bool _buyNoAds = false;
  CacheZorbelUserSyncServer cacheDataSyncServer;
};

template <class T>
T ZorbelUser::GetConfig(const std::string& key) const {
  try {
    if (!gameConfig) throw std::runtime_error("the account has no game configuration");
    auto it = gameConfig->find(key);
    if (it == gameConfig->end()) return T{};
    return it->template get<T>();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("GetConfig ") + key + ": " + e.what());
    return T{};
  }
}

template <class T>
std::optional<T> ZorbelUser::ParseGameConfigToObject() const {
  try {
    if (!gameConfig) throw std::runtime_error("the account has no game configuration");
    return gameConfig->template get<T>();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("ParseGameConfigToObject: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace Zorbel::SDK::Ads
