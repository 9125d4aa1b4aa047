/*
 * Builds a list of purchasable rows from a JSON file and carries out the purchases made on them.
 * When the list wakes, the rows are read and checked first, then the prefab is instantiated once
 * per row and handed that row's data. Each row keeps its own quantity and price, so a press on its
 * button runs the purchase without looking back at the list. The purchase goes through
 * CurrencyManager: the diamonds are taken, coins are credited for a coin row, and the account is
 * reloaded.
 */
#include "game/frontend/shops/ShopData.h"

#include <stdexcept>

#include "engine/Core/JsonFile.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/Templates.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"

namespace game {

using Zorbel::SDK::Ads::ZorbelSupport;

// Throws when the list is missing or is not an array, while an empty array is valid and gives no
// rows.
std::vector<ItemData> ReadShopRows(const std::filesystem::path& file) {
  auto json = engine::ReadJsonFile(file);
  if (!json.contains("gameShopItem") || !json["gameShopItem"].is_array()) {
    throw std::runtime_error(file.string() + " needs a list \"gameShopItem\"");
  }
  std::vector<ItemData> rows;
  int place = 0;
  for (auto& row : json["gameShopItem"]) {
    // Places count from zero, so the third row is named gameShopItem[2] in an error.
    const std::string owner = file.string() + " gameShopItem[" + std::to_string(place++) + "]";
    engine::FieldReader reader(row, owner);
    ItemData data;
    reader.ReadEnum("itemType", data.itemType,
                    {{"Coin", ItemType::Coin}, {"Diamond", ItemType::Diamond}, {"Skill1", ItemType::Skill1},
                     {"Skill2", ItemType::Skill2}, {"None", ItemType::None}});
    // A row without its quantity or price would sell nothing, or sell for nothing.
    reader.ReadAtLeast("quantity", data.quantity, 0, engine::Presence::Required);
    reader.ReadAtLeast("prize", data.prize, 0, engine::Presence::Required);
    reader.Read("itemTypeSprite", data.itemTypeSprite);
    reader.Read("itemTypeCurrencySprite", data.itemTypeCurrencySprite);
    rows.push_back(std::move(data));
  }
  return rows;
}

void GameShopItem::SetData(ItemType itemType, int shopQuantity, int prizeValue, const std::string& itemSprite,
                           const std::string& currencyTypeSprite) {
  type = itemType;
  quantity = shopQuantity;
  prize = prizeValue;
  if (auto* label = textGameShopQuantity.Get()) label->SetText(std::to_string(shopQuantity));
  if (auto* label = textGameShopPrize.Get()) label->SetText(std::to_string(prizeValue));
  // An empty sprite name leaves the picture as it is.
  if (auto* image = itemImage.Get(); image && !itemSprite.empty()) image->SetSprite(itemSprite);
  if (auto* image = itemTypeCurrency.Get(); image && !currencyTypeSprite.empty()) image->SetSprite(currencyTypeSprite);
}

// SetData writes through the references found here and skips those that are unset, so they must be
// filled before it runs for the texts and pictures to change.
void GameShopItem::Awake() {
  auto& root = GetEntity();
  auto child = [&root](const char* name) { return root.FindChild(name); };
  if (auto* e = child("Quantity")) textGameShopQuantity = engine::MakeRef(e->GetComponent<engine::Label>());
  if (auto* e = child("Prize")) textGameShopPrize = engine::MakeRef(e->GetComponent<engine::Label>());
  if (auto* e = child("ItemImage")) itemImage = engine::MakeRef(e->GetComponent<engine::UiImage>());
  if (auto* e = child("CurrencyImage")) itemTypeCurrency = engine::MakeRef(e->GetComponent<engine::UiImage>());
  // A button on the row itself wins; the BuyButton child is used only when the row has none.
  auto* button = root.GetComponent<engine::Button>();
  if (!button) {
    if (auto* e = child("BuyButton")) button = e->GetComponent<engine::Button>();
  }
  gameShopItemButton = engine::MakeRef(button);
  if (button) click_ = button->SubscribeClick([this] { StartRoutine([this] { return OnGameShopItemClickDiamond(); }); });
}

engine::Task<> GameShopItem::OnGameShopItemClickDiamond() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  auto& currency = CurrencyManager::Instance();
  // A second press while the first purchase waits on the back-end buys nothing and says nothing.
  if (currency.IsSpending()) co_return;
  if (!currency.HasEnoughDiamond(prize)) {
    ToastHelper::ShowTempMessage("Not Enough Diamond!");
    co_return;
  }
  // Coins are credited only after the charge has succeeded. With a prize of 10 and a quantity of
  // 500, a refused charge ends here with no coins added.
  if (!co_await currency.UseDiamond(prize)) co_return;
  if (type == ItemType::Coin) CurrencyManager::Instance().IncreaseCoin(quantity);
  (void)co_await CurrencyManager::ReloadAccount();
  // This runs for every row type, and the reload's result is ignored, so the count comes from
  // whatever user the SDK then holds. With no user the count stays as it is.
  if (auto* current = ZorbelSupport::GetUser()) CurrencyManager::Instance().UpdateDiamond(current->Money());
}

void ShopData::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "ShopData");
  reader.Read("rows", rowsFile_);
  reader.Read("gameShopItemPrefab", gameShopItemPrefab);
  reader.Read("parentTransform", parentName_);
}

void ShopData::Awake() {
  gameShopItem = ReadShopRows(engine::GameDataFolder() / rowsFile_);
  // An empty or unknown parent name leaves parentTransform alone, and Initialize then hangs the
  // rows under this entity.
  if (auto* parent = parentName_.empty() ? nullptr : GetEntity().FindChild(parentName_)) parentTransform = parent->MakeRef();
  Initialize();
}

// Rows are added without removing earlier ones, so a second call would show the list twice.
void ShopData::Initialize() {
  auto* parent = parentTransform.Get();
  for (auto& row : gameShopItem) {
    auto& made = engine::Templates::Instantiate(gameShopItemPrefab, parent ? parent : &GetEntity());
    auto* item = made.GetComponent<GameShopItem>();
    if (!item) throw std::runtime_error("ShopData.gameShopItemPrefab " + gameShopItemPrefab + " has no GameShopItem");
    item->SetData(row.itemType, row.quantity, row.prize, row.itemTypeSprite, row.itemTypeCurrencySprite);
  }
}

}  // namespace game
