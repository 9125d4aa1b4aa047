#include "game/frontend/CurrencyManager.h"

namespace game {

void CurrencyManager::IncreaseCoin(int value) {
  coin_ += value;
  OnCoinChanged.Invoke(coin_);
}

}  // namespace game
