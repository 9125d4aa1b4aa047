// Popup ids, written by StaticScriptCreator from data/game/popups/PopupIds.json: do not edit.
#pragma once

namespace game {

class UiGameConstants {
 public:
  static constexpr const char* LostConnectionUI = "LostConnectionUI";
  static constexpr const char* LoadingUI = "LoadingUI";
  static constexpr const char* WaitingUI = "WaitingUI";
  static constexpr const char* SettingUI = "SettingUI";
  static constexpr const char* KnifeShopUI = "KnifeShopUI";
  static constexpr const char* ShopUI = "ShopUI";
};

}  // namespace game
