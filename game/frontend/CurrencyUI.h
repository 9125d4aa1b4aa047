#pragma once
#include <string>

#include "engine/Core/Listeners.h"
#include "engine/Scene/Component.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"

namespace game {

// The currency bar: coins and diamonds as plain numbers; either button
// (each optional) opens the currency shop.
class CurrencyUI : public engine::Component {
 public:
  engine::Ref<engine::Label> goldText, diamondText;
  engine::Ref<engine::Button> goldButton, diamondButton;

  // Shows the account's money and the manager's coins as they are now.
  void Initialize();

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string names_[4] = {"GoldText", "DiamondText", "GoldButton", "DiamondButton"};
  engine::Subscription coinListener_, diamondListener_;
};

}  // namespace game
