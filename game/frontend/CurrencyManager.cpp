/*
 * Holds the coin and diamond counts the front end shows and raises an event when either is set. A
 * coin change goes to memory first, then to the listeners, then to the account. A diamond spend
 * goes the other way: UseDiamond only sends the request, and diamond_ moves when the account's
 * money event reaches UpdateDiamond. That event is heard only after Start has run and an account
 * exists; Initialize loads both counts directly.
 */
#include "game/frontend/CurrencyManager.h"

#include "engine/Tasks/Scheduler.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelResultRequest.h"

namespace game {

using Zorbel::SDK::Ads::ZorbelSupport;

void CurrencyManager::Initialize() {
  auto* user = ZorbelSupport::GetUser();
  coin_ = user ? user->Coin() : 0;
  OnCoinChanged.Invoke(coin_);
  diamond_ = user ? user->Money() : 0;
  OnDiamondChanged.Invoke(diamond_);
}

void CurrencyManager::WriteCoinToAccount() {
  if (auto* user = ZorbelSupport::GetUser()) user->SetCoin(coin_);
}

void CurrencyManager::IncreaseCoin(int value) {
  coin_ += value;
  // Listeners run before the account is written, so one that needs the new total must take it from
  // the argument or from Coin().
  OnCoinChanged.Invoke(coin_);
  WriteCoinToAccount();
}

void CurrencyManager::UseCoin(int value) {
  // Spending the exact balance passes: 50 held and 50 asked leaves 0, while 30 held and 50 asked
  // returns before any event or write.
  if (coin_ < value) return;
  coin_ -= value;
  OnCoinChanged.Invoke(coin_);
  WriteCoinToAccount();
}

bool CurrencyManager::HasEnoughDiamond(int value) const {
  auto* user = ZorbelSupport::GetUser();
  return (user ? user->Money() : 0) >= value;
}

engine::Task<bool> CurrencyManager::UseDiamond(int value, std::function<void()> successCallBack,
                                               std::function<void()> failCallBack) {
  // A refused call returns false with neither callback run and no message shown.
  if (spending_) co_return false;
  Zorbel::SDK::Ads::ZorbelResultRequest result;
  {
    // Undone however the wait ends: a screen destroyed mid-spend stops this routine there.
    struct Spending {
      bool& flag;
      explicit Spending(bool& f) : flag(f) { flag = true; }
      ~Spending() { flag = false; }
    } spending(spending_);
    WaitMessageGuard wait;
    if (auto* user = ZorbelSupport::GetUser()) {
      // The account object lives for the whole run; keep it alive across the wait all the same.
      auto keep = user->shared_from_this();
      result = co_await keep->UseMoneyAsync(value);
    }
  }
  // The inner scope has ended, so the wait message is gone and spending_ is false again: a
  // callback may start the next spend.
  if (result.isSuccess) {
    if (successCallBack) successCallBack();
  } else {
    if (failCallBack) failCallBack();
    ReportFailedSpend(result.code);
  }
  co_return result.isSuccess;
}

void CurrencyManager::ReportFailedSpend(const std::optional<std::string>& code) {
  // An absent code compares unequal to the text, so a failure without a code is reported as a lost
  // connection too.
  if (code != "NOT_ENOUGH_MONEY") {
    ToastHelper::ShowLostInternetConnection();
    return;
  }
  ToastHelper::ShowTempMessage("Not Enough Diamond!");
  engine::RunAsync([]() -> engine::Task<> {
    auto* user = ZorbelSupport::GetUser();
    if (!user) co_return;
    auto keep = user->shared_from_this();
    // A failed read leaves the mirror as it was; the next read corrects it.
    (void)co_await keep->GetMoneyAsync();
  }).Forget();
}

engine::Task<bool> CurrencyManager::ReloadAccount() {
  auto result = co_await ZorbelSupport::RefreshUserAsync();
  co_return result && result->isSuccess;
}

void CurrencyManager::UpdateDiamond(int value) {
  diamond_ = value;
  OnDiamondChanged.Invoke(value);
}

void CurrencyManager::Start() {
  if (subscribed_) return;
  subscribed_ = true;
  StartRoutine([this] { return SubscribeToAccountMoney(); });
}

engine::Task<> CurrencyManager::SubscribeToAccountMoney() {
  while (!ZorbelSupport::GetUser()) co_await engine::NextFrame();
  // The account may outlive this manager, so the handler keeps a weak handle and does nothing once
  // the manager is gone.
  auto self = engine::MakeRef(this);
  ZorbelSupport::GetUser()->onChangeMoney += Zorbel::SDK::Ads::ZorbelAction<int>([self](int money) {
    if (auto* manager = self.Get()) manager->UpdateDiamond(money);
  });
}

}  // namespace game
