#pragma once
#include "engine/Core/Listeners.h"
#include "game/frontend/Singleton.h"

namespace game {

// Stand-in for the front end's coin and diamond manager: the coin count lives
// in memory only until the account exists to keep it.
class CurrencyManager : public Singleton<CurrencyManager> {
 public:
  static constexpr const char* TypeName = "CurrencyManager";

  int Coin() const { return coin_; }
  void IncreaseCoin(int value);

  engine::Listeners<int> OnCoinChanged;

 private:
  int coin_ = 0;
};

}  // namespace game
