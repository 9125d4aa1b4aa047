/*
 * Adds two answer buttons to a dialog. LoadFields stores their part names, Awake subscribes to
 * their clicks, and each click raises the matching listeners before closing through the base
 * class.
 */
#include "game/frontend/dialogs/YesNoDialog.h"

#include <nlohmann/json.hpp>

#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/Button.h"
#include "game/frontend/ChildLookup.h"

namespace game {

void YesNoDialog::LoadFields(const nlohmann::json& fields) {
  Dialog::LoadFields(fields);
  engine::FieldReader reader(fields, "YesNoDialog");
  reader.Read("yesButton", yesButtonName_);
  reader.Read("noButton", noButtonName_);
}

void YesNoDialog::Awake() {
  // The overrides call the base first; without it the animator, title and message would stay
  // unset.
  Dialog::Awake();
  auto self = engine::MakeRef(this);
  auto bind = [&](const std::string& name, engine::Subscription& click, void (YesNoDialog::*answer)()) {
    // A button without a name in the fields is optional and is skipped without a lookup.
    if (name.empty()) return;
    if (auto* button = FindPart<engine::Button>(GetEntity(), name, "YesNoDialog").Get()) {
      click = button->SubscribeClick([self, answer] {
        if (auto* dialog = self.Get()) (dialog->*answer)();
      });
    }
  };
  bind(yesButtonName_, yesClick_, &YesNoDialog::OnYesClick);
  bind(noButtonName_, noClick_, &YesNoDialog::OnNoClick);
}

void YesNoDialog::OnYesClick() {
  // Listeners run before Close, so they still find the dialog showing.
  onYesClick.Invoke();
  Close();
}

void YesNoDialog::OnNoClick() {
  onNoClick.Invoke();
  Close();
}

}  // namespace game
