#pragma once
#include <string>
#include <vector>

namespace game {

// Stand-in for the knife shop: its two knife lists (designer data) and the
// step of its screen refresh that equips the stored knife. The shop popup
// itself comes with the front end.
class KnifeShopUI {
 public:
  // Reads the lists from game/shop/KnifeShop.json under the game data folder.
  static void LoadLists();
  static const std::vector<std::string>& shopKnifeList();
  static const std::vector<std::string>& bossShopKnifeList();
  // GameManager.selectedKnifePrefab := the template of SelectedKnifeIndex;
  // an index past the lists leaves the default knife.
  static void EquipSelectedKnife();
};

}  // namespace game
