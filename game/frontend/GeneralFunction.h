#pragma once
#include <any>
#include <string>

#include "engine/Core/Listeners.h"
#include "game/frontend/Singleton.h"

namespace game {

// Stand-in for the front end's persistent start-up object: no popup registry
// yet, so a popup asked for by id shows a toast; the currency display is a
// small bar made from the "CurrencyBar" template.
class GeneralFunction : public Singleton<GeneralFunction> {
 public:
  static constexpr const char* TypeName = "GeneralFunction";
  static inline engine::Ref<GeneralFunction> intance{};

  void ShowPopup(const std::string& id, std::any param = {});
  void HidePopup(const std::string& id);
  void ShowMessage(const std::string& text);
  void ActivateCurrencyUI(bool active);
  bool CurrencyUIActive() const;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Entity> currencyBar_;
  engine::Subscription coinListener_;
};

}  // namespace game
