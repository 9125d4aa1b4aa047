#pragma once
#include <string>

namespace Zorbel::SDK::Ads {

// The progress values last handed to the back-end; a push of the same values sends nothing.
class CacheZorbelUserSyncServer {
 public:
  int Coin() const { return coin_; }
  int Exp() const { return exp_; }
  int HightRecord() const { return highRecord_; }
  int LevelMapCurrent() const { return levelMapCurrent_; }
  const std::string& GameData() const { return gameData_; }  // the Base64 form that is sent

  // False, changing nothing, when all five equal the snapshot; otherwise stores them.
  bool CheckAndUpdateCache(int newCoin, int newExp, int newHighRecord, int newLevelMapCurrent, const std::string& newGameData) {
    if (newCoin == coin_ && newExp == exp_ && newHighRecord == highRecord_ && newLevelMapCurrent == levelMapCurrent_ &&
        newGameData == gameData_) {
      return false;
    }
    coin_ = newCoin;
    exp_ = newExp;
    highRecord_ = newHighRecord;
    levelMapCurrent_ = newLevelMapCurrent;
    gameData_ = newGameData;
    return true;
  }
  bool operator==(const CacheZorbelUserSyncServer&) const = default;

 private:
  int coin_ = 0;
  int exp_ = 0;
  int highRecord_ = 0;
  int levelMapCurrent_ = 0;
  std::string gameData_;
};

}  // namespace Zorbel::SDK::Ads
