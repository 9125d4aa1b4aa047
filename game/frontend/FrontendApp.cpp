#include "game/frontend/FrontendApp.h"

#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "game/frontend/AnimatorFade.h"
#include "game/frontend/BaseController.h"
#include "game/frontend/ButtonClose.h"
#include "game/frontend/GameEventManager.h"
#include "game/frontend/GameMaster.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/HomeButtons.h"
#include "game/frontend/ScreenFader.h"
#include "game/frontend/popups/LoadingUI.h"
#include "game/frontend/popups/LostConnectionUI.h"
#include "game/frontend/popups/PopupController.h"
#include "game/frontend/popups/SettingUI.h"
#include "game/frontend/popups/WaitingUI.h"
#include "game/frontend/sound/Music.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/toasts/Toast.h"
#include "game/frontend/toasts/ToastMessage.h"

namespace game {

void RegisterFrontendComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<AnimatorFade>("AnimatorFade");
  ComponentRegistry::Register<ButtonClose>("ButtonClose");
  ComponentRegistry::Register<GameController>("GameController");
  ComponentRegistry::Register<GameMaster>("GameMaster");
  ComponentRegistry::Register<GeneralFunction>("GeneralFunction");
  ComponentRegistry::Register<HomeButtons>("HomeButtons");
  ComponentRegistry::Register<HomeController>("HomeController");
  ComponentRegistry::Register<LoadingUI>("LoadingUI");
  ComponentRegistry::Register<LostConnectionUI>("LostConnectionUI");
  ComponentRegistry::Register<Music>("Music");
  ComponentRegistry::Register<PopupController>("PopupController");
  ComponentRegistry::Register<ScreenFader>("ScreenFader");
  ComponentRegistry::Register<SettingUI>("SettingUI");
  ComponentRegistry::Register<SoundManager>("SoundManager");
  ComponentRegistry::Register<Toast>("Toast");
  ComponentRegistry::Register<ToastMessage>("ToastMessage");
  ComponentRegistry::Register<WaitingUI>("WaitingUI");
}

void InstallFrontend(engine::Engine& /*engine*/) {
  RegisterFrontendComponents();
  engine::SceneManager::AddAfterFirstSceneLoadHook(&GameEventManager::Initialize);
}

}  // namespace game
