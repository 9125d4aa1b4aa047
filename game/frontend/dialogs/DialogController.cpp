/*
 * Creates dialogs from templates and decides what happens to the one already in front. ShowDialog
 * makes the new dialog current, pushes it on the stack with a subscription to its closed report,
 * and shows it. When that report arrives, OnDialogClosed takes the dialog off the stack and shows
 * the one below again, or raises onDialogsClosed when none is left. The current dialog is
 * therefore the stack's last entry between calls.
 */
#include "game/frontend/dialogs/DialogController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/UI/Label.h"
#include "game/frontend/dialogs/YesNoDialog.h"

namespace game {

void DialogController::LoadFields(const nlohmann::json& fields) {
  if (fields.contains("baseDialogs")) baseDialogs = fields["baseDialogs"].get<std::vector<std::string>>();
}

// A later controller's Awake replaces the reference, so code using the instance then reaches the
// newer one.
void DialogController::Awake() { instance = engine::MakeRef(this); }

Dialog* DialogController::GetDialog(DialogType type) {
  const auto index = static_cast<std::size_t>(type);
  const std::string who = "DialogController on '" + GetEntity().Name() + "'";
  // A negative type becomes a huge index in the unsigned conversion, so this one comparison
  // refuses it along with types past the end of the list.
  if (index >= baseDialogs.size() || !engine::Templates::Has(baseDialogs[index])) {
    engine::Log::Error(who + ": no dialog template for type " + std::to_string(static_cast<int>(type)));
    return nullptr;
  }
  auto& copy = engine::Templates::Instantiate(baseDialogs[index], nullptr, GetTransform().Position());
  copy.GetTransform().SetRotation(GetTransform().Rotation());
  auto* dialog = copy.GetComponent<Dialog>();
  if (!dialog) {
    engine::Log::Error(who + ": template '" + baseDialogs[index] + "' has no Dialog");
    // The copy already exists in the world here and must be destroyed, or it would stay without
    // anyone to close it.
    GetWorld().Destroy(copy);
    return nullptr;
  }
  // The requested type overrides the one in the template's fields, so CloseDialog and
  // IsDialogShowing match what the caller asked for.
  dialog->dialogType = type;
  return dialog;
}

void DialogController::ShowDialog(int type) {
  ShowDialog(static_cast<DialogType>(type), DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

void DialogController::ShowDialog(DialogType type, DialogShow option) { ShowDialog(GetDialog(type), option); }

void DialogController::ShowDialog(Dialog* dialog, DialogShow option) {
  if (!dialog) return;
  if (auto* shown = current.Get()) {
    switch (option) {
      case DialogShow::STACK:
        shown->Hide();
        break;
      case DialogShow::REPLACE_CURRENT:
        // A showing dialog reports its close inside this call, so OnDialogClosed has removed its
        // entry before the new dialog is pushed below.
        shown->Close();
        break;
      case DialogShow::DONT_SHOW_IF_OTHERS_SHOWING:
        // The new dialog was instantiated before this check, so refusing it means destroying it.
        GetWorld().Destroy(dialog->GetEntity());
        return;
      case DialogShow::SHOW_PREVIOUS:
      case DialogShow::OVER_CURRENT:
        break;
    }
  }
  current = engine::MakeRef(dialog);
  // A dialog shown again still has its entry and subscription; pushing it once more would handle
  // its close twice.
  if (option != DialogShow::SHOW_PREVIOUS) {
    auto self = engine::MakeRef(this);
    dialogs_.push_back({current, dialog->onDialogClosed.Subscribe([self](Dialog& closed) {
                          if (auto* controller = self.Get()) controller->OnDialogClosed(closed);
                        })});
  }
  dialog->Show();
  // Raised last: when a replaced dialog was the only one, onDialogsClosed has already run, and a
  // listener that follows both ends in the opened state.
  onDialogsOpened.Invoke();
}

void DialogController::ShowYesNoDialog(const std::string& title, const std::string& content,
                                       std::function<void()> onYesListener, std::function<void()> onNoListenter,
                                       DialogShow option) {
  auto* base = GetDialog(DialogType::YesNo);
  auto* dialog = dynamic_cast<YesNoDialog*>(base);
  if (!dialog) {
    // A null base was already logged by GetDialog; only a dialog of the wrong class needs its own
    // error and has to be destroyed.
    if (base) {
      engine::Log::Error("DialogController on '" + GetEntity().Name() + "': the YesNo template has no YesNoDialog");
      GetWorld().Destroy(base->GetEntity());
    }
    return;
  }
  if (auto* label = dialog->title.Get()) label->SetText(title);
  if (auto* label = dialog->message.Get()) label->SetText(content);
  if (onYesListener) dialog->onYesClick.Add(std::move(onYesListener));
  if (onNoListenter) dialog->onNoClick.Add(std::move(onNoListenter));
  ShowDialog(dialog, option);
}

void DialogController::OnDialogClosed(Dialog& dialog) {
  if (current.Get() != &dialog) {
    // One shown under the current dialog closed first: it leaves the stack,
    // so that it is not shown again when the current one closes.
    std::erase_if(dialogs_, [&dialog](const StackEntry& entry) { return entry.dialog.Get() == &dialog; });
    return;
  }
  current.Reset();
  // With B stacked over A the list is [A, B]. B closes: B is popped, and A is shown again from its
  // own entry. A closes: the list is empty and onDialogsClosed is raised.
  if (!dialogs_.empty()) dialogs_.pop_back();
  // A stacked dialog destroyed meanwhile cannot come back.
  while (!dialogs_.empty() && !dialogs_.back().dialog) dialogs_.pop_back();
  if (dialogs_.empty()) {
    onDialogsClosed.Invoke();
    return;
  }
  ShowDialog(dialogs_.back().dialog.Get(), DialogShow::SHOW_PREVIOUS);
}

void DialogController::CloseCurrentDialog() {
  if (auto* dialog = current.Get()) dialog->Close();
}

void DialogController::CloseDialog(DialogType type) {
  // Only the current dialog is looked at; one of this type lower in the stack stays there.
  if (auto* dialog = current.Get(); dialog && dialog->dialogType == type) dialog->Close();
}

bool DialogController::IsDialogShowing() const { return static_cast<bool>(current); }

bool DialogController::IsDialogShowing(DialogType type) const {
  auto* dialog = current.Get();
  return dialog && dialog->dialogType == type;
}

}  // namespace game
