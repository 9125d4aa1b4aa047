#pragma once
#include <string>

#include "game/frontend/dialogs/Dialog.h"

namespace game {

// A dialog with a yes and a no button: each raises its callback, then closes.
class YesNoDialog : public Dialog {
 public:
  engine::Listeners<> onYesClick;
  engine::Listeners<> onNoClick;

  virtual void OnYesClick();
  virtual void OnNoClick();

  // Besides the dialog's fields, "yesButton" and "noButton": the buttons, by part name.
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string yesButtonName_, noButtonName_;
  engine::Subscription yesClick_, noClick_;
};

}  // namespace game
