#pragma once
// Dialog templates as scene data, shared by the dialog tests and the tests
// that need dialogs on screen.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Scene/Entity.h"
#include "engine/Scene/Templates.h"
#include "game/frontend/dialogs/DialogController.h"

namespace game::testing {

inline constexpr float ShowSeconds = 0.25f;
inline constexpr float HideSeconds = 0.5f;

// A dialog as scene data: its own canvas and an animator that rests in
// "Idle", plays "Showing" on "show" and "Hiding" on "hide".
inline nlohmann::json DialogTemplate(const std::string& name, const std::string& type, nlohmann::json dialogFields, nlohmann::json children = nlohmann::json::array()) {
  dialogFields["type"] = type;
  const nlohmann::json animator = {
      {"type", "Animator"},
      {"initial", "Idle"},
      {"states",
       {{{"name", "Idle"}},
        {{"name", "Showing"}, {"duration", ShowSeconds}, {"next", "Idle"}},
        {{"name", "Hiding"}, {"duration", HideSeconds}}}},
      {"transitions",
       {{{"from", "Idle"}, {"trigger", "show"}, {"to", "Showing"}},
        {{"from", "Idle"}, {"trigger", "hide"}, {"to", "Hiding"}}}}};
  return {{"name", name},
          {"components", {{{"type", "Canvas"}}, {{"type", "CanvasRaycaster"}}, animator, dialogFields}},
          {"children", children}};
}

inline nlohmann::json DialogPart(const std::string& name, nlohmann::json component, float x = 0.f) {
  return {{"name", name},
          {"components",
           {{{"type", "RectTransform"}, {"anchoredPosition", {x, 0.f}}, {"sizeDelta", {300.f, 150.f}}},
            std::move(component)}}};
}

inline nlohmann::json DialogButtonPart(const std::string& name, float x) {
  auto part = DialogPart(name, {{"type", "Image"}}, x);
  part["components"].push_back({{"type", "Button"}});
  return part;
}

// Dialog templates for Pause, Settings, YesNo and Ok (the last closes without
// a hiding clip); QuitGame's slot is empty and the later types have none.
inline void AddDialogTemplates() {
  const nlohmann::json withClip = {{"hidingAnimation", "Hiding"}};
  engine::Templates::Add(DialogTemplate("PauseDialog", "Dialog", withClip));
  engine::Templates::Add(DialogTemplate("SettingsDialog", "Dialog", withClip));
  engine::Templates::Add(DialogTemplate("OkDialog", "Dialog", nlohmann::json::object()));
  engine::Templates::Add(DialogTemplate(
      "YesNoDialog", "YesNoDialog",
      {{"hidingAnimation", "Hiding"}, {"title", "Title"}, {"message", "Message"}, {"yesButton", "Yes"}, {"noButton", "No"}},
      {DialogPart("Title", {{"type", "Label"}}), DialogPart("Message", {{"type", "Label"}}), DialogButtonPart("Yes", -200.f),
       DialogButtonPart("No", 200.f)}));
}

// A controller over those templates, built from data as a scene would build it.
inline DialogController& BuildDialogController() {
  AddDialogTemplates();
  auto& holder = engine::Templates::Build(
      {{"name", "Dialogs"},
       {"components",
        {{{"type", "DialogController"}, {"baseDialogs", {"", "PauseDialog", "SettingsDialog", "YesNoDialog", "OkDialog"}}}}}});
  return *holder.GetComponent<DialogController>();
}

}  // namespace game::testing
