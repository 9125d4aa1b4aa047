#include "game/frontend/GeneralFunction.h"

#include "engine/Core/Log.h"
#include "engine/Scene/Templates.h"
#include "engine/UI/Label.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/ToastHelper.h"

namespace game {

void GeneralFunction::Awake() {
  Singleton<GeneralFunction>::Awake();
  if (GetEntity().IsDestroyed()) return;
  intance = engine::MakeRef(this);
  auto& bar = engine::Templates::Instantiate("CurrencyBar");
  engine::World::Get().DontDestroyOnLoad(bar);
  bar.SetActive(false);
  currencyBar_ = bar.MakeRef();
  auto showCoins = [bar = bar.MakeRef()](int coins) {
    if (auto* e = bar.Get()) {
      if (auto* label = e->GetComponentInChildren<engine::Label>(engine::FindMode::IncludeInactive)) label->SetText(std::to_string(coins));
    }
  };
  showCoins(CurrencyManager::Instance().Coin());
  coinListener_ = CurrencyManager::Instance().OnCoinChanged.Subscribe(showCoins);
}

void GeneralFunction::ShowPopup(const std::string& id, std::any /*param*/) {
  engine::Log::Warning("popup " + id + " is not built yet");
  ShowMessage(id + " comes in a later version");
}

void GeneralFunction::HidePopup(const std::string& /*id*/) {}

void GeneralFunction::ShowMessage(const std::string& text) { ToastHelper::ShowMessage(text); }

void GeneralFunction::ActivateCurrencyUI(bool active) {
  if (auto* bar = currencyBar_.Get()) bar->SetActive(active);
}

bool GeneralFunction::CurrencyUIActive() const {
  auto* bar = currencyBar_.Get();
  return bar && bar->ActiveSelf();
}

}  // namespace game
