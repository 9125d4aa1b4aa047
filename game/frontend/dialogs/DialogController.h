#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Listeners.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "game/frontend/dialogs/Dialog.h"
#include "game/PerEngineRef.h"

namespace game {

class YesNoDialog;

// How a new dialog treats the one in front.
enum class DialogShow {
  DONT_SHOW_IF_OTHERS_SHOWING = 0,  // the new dialog is destroyed unshown
  REPLACE_CURRENT = 1,              // the current one closes
  STACK = 2,                        // the current one is switched off, and comes back when the new one closes
  SHOW_PREVIOUS = 3,                // re-shows a stacked dialog; it is on the stack already
  OVER_CURRENT = 4,                 // both stay shown
};

// Opens dialogs from its templates and keeps them as a stack: the dialog on
// top is the current one, and when it closes the one below comes back.
class DialogController : public engine::Component {
 public:
  // The last controller created.
  static inline PerEngineRef<DialogController> instance{};

  engine::Ref<Dialog> current;
  std::vector<std::string> baseDialogs;  // dialog template names, indexed by DialogType
  engine::Listeners<> onDialogsOpened;
  engine::Listeners<> onDialogsClosed;  // the last dialog of the stack has closed

  // A copy of the type's template at the controller's position and rotation;
  // none (and a logged error) for a type without a template.
  Dialog* GetDialog(DialogType type);
  // The type's dialog, unless another one is current.
  void ShowDialog(int type);
  void ShowDialog(DialogType type, DialogShow option);
  void ShowDialog(Dialog* dialog, DialogShow option);
  void ShowYesNoDialog(const std::string& title, const std::string& content, std::function<void()> onYesListener,
                       std::function<void()> onNoListenter, DialogShow option);
  void CloseCurrentDialog();
  void CloseDialog(DialogType type);
  bool IsDialogShowing() const;
  bool IsDialogShowing(DialogType type) const;
  // How many dialogs the stack holds, the current one included.
  std::size_t StackSize() const { return dialogs_.size(); }

  // {"baseDialogs": ["QuitGameDialog", "PauseDialog", ...]}
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  // A stacked dialog, with the controller's listener on its closed report.
  struct StackEntry {
    engine::Ref<Dialog> dialog;
    engine::Subscription closed;
  };
  void OnDialogClosed(Dialog& dialog);

  std::vector<StackEntry> dialogs_;
};

}  // namespace game
