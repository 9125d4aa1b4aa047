#pragma once
#include "engine/App/PerEngine.h"
#include "engine/Core/Listeners.h"

namespace game {

// The template's stored balance (preference "ruby", 10 when missing). Nothing
// in the game calls it; screens may bind its operations to controls.
class CurrencyController {
 public:
  static constexpr const char* CURRENCY = "ruby";
  static constexpr int DEFAULT_CURRENCY = 10;

  static int GetBalance();
  // Stores the balance and writes the stored preferences to disk at once.
  static void SetBalance(int value);
  static void CreditBalance(int value);
  // False, changing nothing, when the balance is short.
  static bool DebitBalance(int value);

  static inline engine::PerEngine<engine::Listeners<>> onBalanceChanged{};
  static inline engine::PerEngine<engine::Listeners<int>> onBallanceIncreased{};
};

}  // namespace game
