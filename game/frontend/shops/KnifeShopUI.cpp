#include "game/frontend/shops/KnifeShopUI.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "game/gameplay/GameManager.h"

namespace game {
namespace {

struct Lists {
  std::vector<std::string> normal;
  std::vector<std::string> boss;
};

Lists& State() {
  static Lists lists;
  return lists;
}

}  // namespace

void KnifeShopUI::LoadLists() {
  auto file = engine::GameDataFolder() / "game" / "shop" / "KnifeShop.json";
  auto json = engine::ReadJsonFile(file);
  auto& lists = State();
  lists.normal = json.value("shopKnifeList", std::vector<std::string>{});
  lists.boss = json.value("bossShopKnifeList", std::vector<std::string>{});
  if (lists.normal.size() != 20) throw std::runtime_error(file.string() + ": shopKnifeList must hold exactly 20 knives");
}

const std::vector<std::string>& KnifeShopUI::shopKnifeList() { return State().normal; }
const std::vector<std::string>& KnifeShopUI::bossShopKnifeList() { return State().boss; }

void KnifeShopUI::EquipSelectedKnife() {
  int index = GameManager::SelectedKnifeIndex;
  const auto& lists = State();
  if (index >= 0 && index < 20 && index < static_cast<int>(lists.normal.size())) {
    GameManager::selectedKnifePrefab = lists.normal[index];
  } else if (index >= 20 && index - 20 < static_cast<int>(lists.boss.size())) {
    GameManager::selectedKnifePrefab = lists.boss[index - 20];
  } else {
    engine::Log::Warning("stored knife index " + std::to_string(index) + " names no knife; the default knife is used");
    GameManager::selectedKnifePrefab.clear();
  }
}

}  // namespace game
