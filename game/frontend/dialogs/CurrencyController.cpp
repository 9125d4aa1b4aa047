/*
 * Keeps an integer balance in the preferences, reading it afresh for each operation, and tells
 * listeners about credits and debits; SetBalance alone notifies nobody.
 */
#include "game/frontend/dialogs/CurrencyController.h"

#include "engine/Storage/Preferences.h"

namespace game {

int CurrencyController::GetBalance() { return engine::Preferences::GetInt(CURRENCY, DEFAULT_CURRENCY); }

void CurrencyController::SetBalance(int value) {
  engine::Preferences::SetInt(CURRENCY, value);
  engine::Preferences::Save();
}

void CurrencyController::CreditBalance(int value) {
  SetBalance(GetBalance() + value);
  onBalanceChanged->Invoke();
  onBallanceIncreased->Invoke(value);
}

bool CurrencyController::DebitBalance(int value) {
  const int balance = GetBalance();
  // Spending the whole balance is allowed: 10 from 10 leaves 0, while 11 from 10 is refused.
  if (value > balance) return false;
  SetBalance(balance - value);
  onBalanceChanged->Invoke();
  return true;
}

}  // namespace game
