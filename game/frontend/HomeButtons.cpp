/*
 * Attaches the actions of the home screen's buttons. The names come from LoadFields, which has to
 * run before Awake looks the buttons up; a button that is not found gets no action.
 */
#include "game/frontend/HomeButtons.h"

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/SceneManager.h"
#include "engine/UI/Button.h"
#include "game/SceneNames.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/ChildLookup.h"

namespace game {
namespace {

void OnClick(engine::Entity& own, const std::string& name, std::function<void()> action) {
  if (auto button = FindPart<engine::Button>(own, name, "HomeButtons")) button->AddClickListener(std::move(action));
}

}  // namespace

void HomeButtons::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "HomeButtons");
  reader.Read("playButton", playButton_);
  reader.Read("settingButton", settingButton_);
}

void HomeButtons::Awake() {
  OnClick(GetEntity(), playButton_, [] {
    SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
    // The load is started and not awaited, so the next line hides the currency display at once.
    // The display belongs to the persistent shell and would otherwise stay visible over the play
    // scene.
    engine::SceneManager::LoadSceneAsync(SceneNames::GameScene).Forget();
    if (auto* shell = GeneralFunction::intance.Get()) shell->ActivateCurrencyUI(false);
  });
  OnClick(GetEntity(), settingButton_, [] {
    if (auto* shell = GeneralFunction::intance.Get()) shell->ShowPopup(UiGameConstants::SettingUI);
  });
}

}  // namespace game
