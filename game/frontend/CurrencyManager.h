#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/Core/Listeners.h"
#include "engine/Tasks/Task.h"
#include "game/frontend/Singleton.h"

namespace game {

// The game's one place for coins and diamonds. Coins live on the device
// first: every change is written through to the account, which stores it at
// once and pushes it to the back-end. Diamonds are the back-end's money: the
// count here only mirrors the account's, and only a server request spends them.
class CurrencyManager : public Singleton<CurrencyManager> {
 public:
  static constexpr const char* TypeName = "CurrencyManager";

  int Coin() const { return coin_; }
  int Diamond() const { return diamond_; }

  // Raised with the new totals.
  engine::Listeners<int> OnCoinChanged;
  engine::Listeners<int> OnDiamondChanged;

  // Loads both counts from the account (0 without one).
  void Initialize();
  void IncreaseCoin(int value);
  // Spending more than held changes nothing and says nothing; callers check first.
  void UseCoin(int value);
  bool HasEnoughCoin(int value) const { return coin_ >= value; }
  // Asks the account, not the mirror.
  bool HasEnoughDiamond(int value) const;
  // Spends on the back-end behind "Please Wait!"; the mirror follows the
  // account's money event. A failure runs failCallBack and opens the
  // lost-connection popup. A second spend while one is under way is refused
  // without a request, so one press never costs twice.
  engine::Task<bool> UseDiamond(int value, std::function<void()> successCallBack = {},
                                std::function<void()> failCallBack = {});
  // True while a UseDiamond request waits on the back-end.
  bool IsSpending() const { return spending_; }
  void UpdateDiamond(int value);
  // Tells the player why a diamond spend failed: "Not Enough Diamond!" when
  // the back-end found too little money (the money is then read again, so the
  // bar shows the back-end's count), else the lost-connection popup.
  static void ReportFailedSpend(const std::optional<std::string>& code);
  // Reloads the account from the back-end: true when the back-end answered
  // with a record whose isSuccess is set. A reload that fails in any way is false.
  static engine::Task<bool> ReloadAccount();

 protected:
  void Start() override;

 private:
  void WriteCoinToAccount();
  engine::Task<> SubscribeToAccountMoney();
  int coin_ = 0;
  int diamond_ = 0;
  bool spending_ = false;
  bool subscribed_ = false;
};

}  // namespace game
