/*
 * Connects the two settings toggles with their pictures. Awake finds the parts by the names
 * LoadFields read, subscribes to the SettingManager's change events, adds the button handlers and
 * paints the present state. The click handlers only ask for a toggle and play feedback; the
 * pictures are switched by the event listeners, so they follow a change reported from elsewhere
 * too.
 */
#include "game/frontend/popups/SettingUI.h"

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/Button.h"
#include "game/frontend/sound/SettingManager.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/ChildLookup.h"

namespace game {
namespace {

// Keeps exactly one picture of the pair active when both exist; a missing one is skipped and the
// other still follows the value.
void ShowPair(const engine::Ref<engine::Entity>& on, const engine::Ref<engine::Entity>& off, bool value) {
  if (auto* e = on.Get()) e->SetActive(value);
  if (auto* e = off.Get()) e->SetActive(!value);
}

}  // namespace

void SettingUI::LoadFields(const nlohmann::json& fields) {
  UIBase::LoadFields(fields);
  engine::FieldReader reader(fields, "SettingUI");
  reader.Read("soundOnImage", names_.soundOnImage);
  reader.Read("soundOffImage", names_.soundOffImage);
  reader.Read("soundButton", names_.soundButton);
  reader.Read("vibrateOnImage", names_.vibrateOnImage);
  reader.Read("vibrateOffImage", names_.vibrateOffImage);
  reader.Read("vibrateButton", names_.vibrateButton);
}

void SettingUI::Awake() {
  UIBase::Awake();
  auto& own = GetEntity();
  auto part = [&own](const std::string& name) { return FindPartObject(own, name, "SettingUI"); };
  auto button = [&own](const std::string& name) { return FindPart<engine::Button>(own, name, "SettingUI"); };
  soundOnImage = part(names_.soundOnImage);
  soundOffImage = part(names_.soundOffImage);
  soundButton = button(names_.soundButton);
  vibrateOnImage = part(names_.vibrateOnImage);
  vibrateOffImage = part(names_.vibrateOffImage);
  vibrateButton = button(names_.vibrateButton);

  auto& settings = SettingManager::Instance();
  // The listeners hold a reference instead of a bare `this`, so an event that arrives after the
  // popup is gone finds null and does nothing.
  auto self = engine::MakeRef(this);
  soundListener_ = settings.soundStateChanged.Subscribe([self](bool on) {
    if (auto* ui = self.Get()) ShowPair(ui->soundOnImage, ui->soundOffImage, on);
  });
  vibrateListener_ = settings.vibrateStateChanged.Subscribe([self](bool on) {
    if (auto* ui = self.Get()) ShowPair(ui->vibrateOnImage, ui->vibrateOffImage, on);
  });
  // The click follows the toggle, so switching sound on is heard and switching it off is not.
  if (auto* b = soundButton.Get()) {
    b->AddClickListener([] {
      SettingManager::Instance().ToggleSound();
      SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
    });
  }
  if (auto* b = vibrateButton.Get()) {
    // Switching vibration on is felt, as switching sound on is heard.
    b->AddClickListener([] {
      auto& settings = SettingManager::Instance();
      settings.ToggleVibrate();
      settings.Vibrate();
      SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
    });
  }
  // The events report changes, not the state at subscription, so the pictures are set once by
  // hand. This has to come after the lookups above, or ShowPair would find empty references.
  ShowPair(soundOnImage, soundOffImage, settings.soundOn());
  ShowPair(vibrateOnImage, vibrateOffImage, settings.vibrateOn());
}

}  // namespace game
