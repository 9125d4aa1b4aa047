/*
 * Connects the front end to the engine in two steps: component types are registered under the
 * names that templates use, and a hook is left for the work that has to wait for a scene.
 * InstallFrontend must run before the first scene is loaded, because that scene is built from
 * templates naming these types and the hook fires right after it.
 */
#include "game/frontend/FrontendApp.h"

#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "game/frontend/AnimatorFade.h"
#include "game/frontend/BaseController.h"
#include "game/frontend/ButtonClose.h"
#include "game/frontend/CurrencyUI.h"
#include "game/frontend/GameEventManager.h"
#include "game/frontend/GameMaster.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/dialogs/DialogController.h"
#include "game/frontend/dialogs/DialogOverlay.h"
#include "game/frontend/dialogs/TimerText.h"
#include "game/frontend/dialogs/YesNoDialog.h"
#include "game/frontend/ScreenFader.h"
#include "game/frontend/menu/MainMenu.h"
#include "game/frontend/popups/LoadingUI.h"
#include "game/frontend/popups/LostConnectionUI.h"
#include "game/frontend/popups/PopupController.h"
#include "game/frontend/popups/SettingUI.h"
#include "game/frontend/popups/WaitingUI.h"
#include "game/frontend/shops/KnifeShopUI.h"
#include "game/frontend/shops/ShopData.h"
#include "game/frontend/shops/ShopItem.h"
#include "game/frontend/shops/ShopUI.h"
#include "game/frontend/sound/Music.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/toasts/Toast.h"
#include "game/frontend/toasts/ToastMessage.h"

namespace game {

// The string is what scene data refers to, and here it equals the class name in each entry.
// Renaming a class therefore leaves the data working as long as its string stays, while changing a
// string means changing the templates as well. CurrencyManager and GameEventManager need no entry
// for their creation in code: Singleton::Instance() and GameEventManager::Initialize add them by
// type. The list is alphabetical, which makes a repeated or forgotten name easy to spot.
void RegisterFrontendComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<AnimatorFade>("AnimatorFade");
  ComponentRegistry::Register<ButtonClose>("ButtonClose");
  ComponentRegistry::Register<CurrencyUI>("CurrencyUI");
  ComponentRegistry::Register<Dialog>("Dialog");
  ComponentRegistry::Register<DialogController>("DialogController");
  ComponentRegistry::Register<DialogOverlay>("DialogOverlay");
  ComponentRegistry::Register<GameController>("GameController");
  ComponentRegistry::Register<GameMaster>("GameMaster");
  ComponentRegistry::Register<GameShopItem>("GameShopItem");
  ComponentRegistry::Register<GeneralFunction>("GeneralFunction");
  ComponentRegistry::Register<HomeController>("HomeController");
  ComponentRegistry::Register<KnifeShopUI>("KnifeShopUI");
  ComponentRegistry::Register<LoadingUI>("LoadingUI");
  ComponentRegistry::Register<LostConnectionUI>("LostConnectionUI");
  ComponentRegistry::Register<MainMenu>("MainMenu");
  ComponentRegistry::Register<Music>("Music");
  ComponentRegistry::Register<PopupController>("PopupController");
  ComponentRegistry::Register<ScreenFader>("ScreenFader");
  ComponentRegistry::Register<SettingUI>("SettingUI");
  ComponentRegistry::Register<ShopData>("ShopData");
  ComponentRegistry::Register<ShopItem>("ShopItem");
  ComponentRegistry::Register<ShopUI>("ShopUI");
  ComponentRegistry::Register<SoundManager>("SoundManager");
  ComponentRegistry::Register<TimerText>("TimerText");
  ComponentRegistry::Register<Toast>("Toast");
  ComponentRegistry::Register<ToastMessage>("ToastMessage");
  ComponentRegistry::Register<WaitingUI>("WaitingUI");
  ComponentRegistry::Register<YesNoDialog>("YesNoDialog");
}

void InstallFrontend(engine::Engine& /*engine*/) {
  RegisterFrontendComponents();
  // Only the function's address is stored here; the object is created when the hook runs, with the
  // first scene already in place.
  engine::SceneManager::AddAfterFirstSceneLoadHook(&GameEventManager::Initialize);
}

}  // namespace game
