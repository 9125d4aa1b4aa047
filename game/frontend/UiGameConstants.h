#pragma once

namespace game {

// Popup ids, as the popup registry knows them.
struct UiGameConstants {
  static constexpr const char* KnifeShopUI = "KnifeShopUI";
};

}  // namespace game
