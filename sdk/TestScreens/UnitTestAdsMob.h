#pragma once
#include <optional>
#include <string>

#include "engine/Scene/Component.h"
#include "sdk/Ads/RewardAdsPosition.h"
#include "sdk/Networld/ZorbelResultRequest.h"
#include "sdk/TestScreens/ScreenOperations.h"

namespace Zorbel::SDK::Ads {
class ZorbelUser;
}

namespace Zorbel::SDK::Ads::GoogleAdsMob {

// The scripted SDK check sequence: log-in, rewarded videos, an interstitial,
// the banner, the account operations with a reload after each, the game data
// and the remote game configuration, each check logging pass or fail.
class UnitTestAdsMob : public engine::Component {
 public:
  // Starts the sequence and returns at once; a second call while it runs is ignored.
  void Test();
  // The thirteen typed reads of the test game configuration.
  void TestGameConfig();

  bool IsTestRunning() const { return operations_.IsRunning("Test"); }
  // How long TestLoadBanner waits for the banner before it counts as not
  // loaded, and TestShowVideo for a loaded rewarded ad before it shows anyway.
  static constexpr double AdLoadSeconds = 10.0;
  // The value TestSetHighRecord stores and expects back.
  static constexpr int HighRecordValue = 100;

  // The account checks that note a value, act, reload and compare.
  enum class AccountCheck { AddCoin, AddExp, AddMoney, SetLevelMapCurrent, SetHighRecord, SetWin, SetLose, SetData };

 private:
  engine::Task<> Sequence();
  engine::Task<> TestLogin();
  engine::Task<> TestShowVideo(RewardAdsPosition position);
  engine::Task<> TestShowInterstitial();
  engine::Task<> TestLoadBanner();
  engine::Task<> TestAccount(AccountCheck check);
  engine::Task<> TestAddCoin() { return TestAccount(AccountCheck::AddCoin); }
  engine::Task<> TestAddExp() { return TestAccount(AccountCheck::AddExp); }
  engine::Task<> TestAddMoney() { return TestAccount(AccountCheck::AddMoney); }
  engine::Task<> TestSetLevelMapCurrentAync() { return TestAccount(AccountCheck::SetLevelMapCurrent); }
  engine::Task<> TestSetHighRecord() { return TestAccount(AccountCheck::SetHighRecord); }
  engine::Task<> TestSetWin() { return TestAccount(AccountCheck::SetWin); }
  engine::Task<> TestSetLose() { return TestAccount(AccountCheck::SetLose); }
  engine::Task<> TestSetData() { return TestAccount(AccountCheck::SetData); }
  void TestParseGameConfig();
  // Throws without a current account.
  void ReadGameConfig();

  TestScreens::ScreenOperations operations_;
};

}  // namespace Zorbel::SDK::Ads::GoogleAdsMob
