/*
 * Fills the two labels of the currency bar and keeps them current. Awake finds the parts by the
 * names in names_, so names from the scene data count only if LoadFields has run before it. From
 * then on the manager's events write the labels, and Initialize serves to draw them once without
 * waiting for an event.
 */
#include "game/frontend/CurrencyUI.h"

#include "engine/Scene/FieldReader.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"

namespace game {

void CurrencyUI::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "CurrencyUI");
  reader.Read("goldText", names_[0]);
  reader.Read("diamondText", names_[1]);
  reader.Read("goldButton", names_[2]);
  reader.Read("diamondButton", names_[3]);
}

void CurrencyUI::Initialize() {
  auto* user = Zorbel::SDK::Ads::ZorbelSupport::GetUser();
  // Diamonds are read from the account because start-up calls this before
  // CurrencyManager::Initialize has filled the mirror; the coin label gets the loaded count from
  // the event raised there.
  if (auto* label = diamondText.Get()) label->SetText(std::to_string(user ? user->Money() : 0));
  if (auto* label = goldText.Get()) label->SetText(std::to_string(CurrencyManager::Instance().Coin()));
}

void CurrencyUI::Awake() {
  auto& root = GetEntity();
  auto child = [&root](const std::string& name) { return name.empty() ? nullptr : root.FindChild(name); };
  if (auto* e = child(names_[0])) goldText = engine::MakeRef(e->GetComponent<engine::Label>());
  if (auto* e = child(names_[1])) diamondText = engine::MakeRef(e->GetComponent<engine::Label>());
  if (auto* e = child(names_[2])) goldButton = engine::MakeRef(e->GetComponent<engine::Button>());
  if (auto* e = child(names_[3])) diamondButton = engine::MakeRef(e->GetComponent<engine::Button>());
  auto& currency = CurrencyManager::Instance();
  // Copied only now, after the lookups above; copies taken earlier would be empty. The listeners
  // hold these handles and not the bar itself.
  auto gold = goldText, diamond = diamondText;
  coinListener_ = currency.OnCoinChanged.Subscribe([gold](int coins) {
    if (auto* label = gold.Get()) label->SetText(std::to_string(coins));
  });
  diamondListener_ = currency.OnDiamondChanged.Subscribe([diamond](int diamonds) {
    if (auto* label = diamond.Get()) label->SetText(std::to_string(diamonds));
  });
  for (auto* button : {goldButton.Get(), diamondButton.Get()}) {
    if (!button) continue;
    button->AddClickListener([] {
      if (auto* shell = GeneralFunction::intance.Get()) shell->ShowPopup(UiGameConstants::ShopUI);
    });
  }
}


}  // namespace game
