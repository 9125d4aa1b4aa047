/*
 * Runs one knife cell: its pictures, its unlock colours and what a tap does. Highlighting and
 * equipping are separate states: the highlight is shared by all cells through
 * KnifeShopUI::selectedItem, while the equipped knife is GameManager::SelectedKnifeIndex. The
 * unlock flag is read from the preferences each time and not cached in the cell.
 */
#include "game/frontend/shops/ShopItem.h"

#include "engine/Scene/FieldReader.h"
#include "engine/Storage/Preferences.h"
#include "engine/UI/Button.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/gameplay/GameManager.h"
#include "game/frontend/shops/KnifeShopUI.h"

namespace game {

bool ShopItem::IsUnlocked(int index) {
  return index == 0 || engine::Preferences::GetInt(UnlockKey(index), 0) == 1;
}

// Only the stored flag changes here; a cell on screen keeps its old colours until UpdateUIColor
// runs. Storing false for knife 0 does not lock it, because IsUnlocked never reads its flag.
void ShopItem::SetUnlocked(int index, bool unlocked) { engine::Preferences::SetInt(UnlockKey(index), unlocked ? 1 : 0); }

void ShopItem::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "ShopItem");
  reader.Read("normalSwordSprite", normalSwordSprite);
  reader.Read("bossSwordSprite", bossSwordSprite);
  reader.Read("unlockKnifeBGColor", unlockKnifeBGColor);
  reader.Read("lockKnifeBGColor", lockKnifeBGColor);
  reader.Read("unlockKnifeColor", unlockKnifeColor);
  reader.Read("lockKnifeColor", lockKnifeColor);
}

void ShopItem::Awake() {
  bgImage = engine::MakeRef(GetEntity().GetComponent<engine::UiImage>());
  if (auto* knife = GetEntity().FindChild("KnifeImage")) knifeImage = engine::MakeRef(knife->GetComponent<engine::UiImage>());
  if (auto* frame = GetEntity().FindChild("Select")) selectIamge = frame->MakeRef();
  if (auto* button = GetEntity().GetComponent<engine::Button>()) click_ = button->SubscribeClick([this] { OnClick(); });
}

// Depends on child order in the prefab: the overlay must be the first child of the knife picture.
engine::UiImage* ShopItem::Overlay() const {
  auto* knife = knifeImage.Get();
  if (!knife || knife->GetEntity().Children().empty()) return nullptr;
  return knife->GetEntity().Children().front()->GetComponent<engine::UiImage>();
}

void ShopItem::SetupCell(int knifeIndex, const std::string& knife, const std::string& background, KnifeShopUI& shopUI) {
  m_ShopUIRef = engine::MakeRef(&shopUI);
  // The index has to be set before UpdateUIColor, which uses it to look up the unlock flag.
  index = knifeIndex;
  knifeRef = knife;
  if (auto* bg = bgImage.Get()) bg->SetSprite(background);
  const std::string sprite = KnifeShopUI::KnifeSprite(knife);
  if (auto* image = knifeImage.Get()) image->SetSprite(sprite);
  if (auto* overlay = Overlay()) overlay->SetSprite(sprite);
  UpdateUIColor();
}

void ShopItem::setup(int i, KnifeShopUI& shopUI) {
  isBossKnife = false;
  SetupCell(i, KnifeShopUI::shopKnifeList().at(i), normalSwordSprite, shopUI);
}

// Boss knives are numbered after the 20 normal ones, so boss knife 3 gets index 23 and the key
// KnifeUnlock_23. The list itself is read with the unshifted i, and at() throws when i is past its
// end.
void ShopItem::setupForBossKnife(int i, KnifeShopUI& shopUI) {
  isBossKnife = true;
  SetupCell(i + KnifeShopUI::NormalKnifeCount, KnifeShopUI::bossShopKnifeList().at(i), bossSwordSprite, shopUI);
}

// A locked knife shows as a tinted silhouette: the overlay covers the picture.
void ShopItem::UpdateUIColor() {
  const bool unlocked = KnifeUnlock();
  if (auto* bg = bgImage.Get()) bg->SetColor(unlocked ? unlockKnifeBGColor : lockKnifeBGColor);
  if (auto* overlay = Overlay()) {
    overlay->SetColor(unlocked ? unlockKnifeColor : lockKnifeColor);
    overlay->GetEntity().SetActive(!unlocked);
  }
}

bool ShopItem::selected() const {
  auto* frame = selectIamge.Get();
  return frame && frame->ActiveSelf();
}

// Only selecting moves the shared reference. Clearing a cell just hides its frame, so the call on
// the previous cell goes no deeper.
void ShopItem::SetSelected(bool value) {
  if (value) {
    auto* previous = KnifeShopUI::selectedItem.Get();
    if (previous && previous != this) previous->SetSelected(false);
    KnifeShopUI::selectedItem = engine::MakeRef(this);
  }
  if (auto* frame = selectIamge.Get()) frame->SetActive(value);
}

void ShopItem::OnClick() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  if (!selected()) SetSelected(true);
  // A locked knife is highlighted but the equipped one stays. The index is written before UpdateUI
  // so that the refresh runs with the new choice in place.
  if (KnifeUnlock()) GameManager::SelectedKnifeIndex = index;
  if (auto* shop = m_ShopUIRef.Get()) shop->UpdateUI();
}

}  // namespace game
