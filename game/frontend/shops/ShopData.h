#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Scene/Component.h"
#include "engine/Tasks/Task.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"
#include "engine/UI/UiImage.h"

namespace game {

// What a currency-shop row sells; only Coin is credited on the device.
enum class ItemType { Coin = 0, Diamond = 1, Skill1 = 2, Skill2 = 3, None = 4 };

// One designer-set row: a quantity of an item for a price in diamonds.
struct ItemData {
  ItemType itemType = ItemType::None;
  int quantity = 0;
  int prize = 0;
  std::string itemTypeSprite;
  std::string itemTypeCurrencySprite;
};

// Reads the rows of a currency-shop list; a bad row names its place and key.
std::vector<ItemData> ReadShopRows(const std::filesystem::path& file);

// One row on screen; its button buys it on the back-end.
class GameShopItem : public engine::Component {
 public:
  engine::Ref<engine::Label> textGameShopQuantity, textGameShopPrize;
  engine::Ref<engine::UiImage> itemImage, itemTypeCurrency;
  engine::Ref<engine::Button> gameShopItemButton;
  ItemType type = ItemType::None;
  int quantity = 0;
  int prize = 0;

  void SetData(ItemType itemType, int shopQuantity, int prizeValue, const std::string& itemSprite,
               const std::string& currencyTypeSprite);
  // The purchase: the price is taken on the back-end, then a Coin row credits its coins.
  engine::Task<> OnGameShopItemClickDiamond();

 protected:
  void Awake() override;

 private:
  engine::Subscription click_;
};

// Builds the rows of the list under `parentTransform` when first active.
class ShopData : public engine::Component {
 public:
  std::vector<ItemData> gameShopItem;
  std::string gameShopItemPrefab = "GameShopItem";
  engine::Ref<engine::Entity> parentTransform;

  void Initialize();
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string rowsFile_ = "game/shop/CurrencyShop.json";
  std::string parentName_;
};

}  // namespace game
