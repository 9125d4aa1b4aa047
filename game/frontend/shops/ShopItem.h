#pragma once
#include <string>

#include "engine/Core/Listeners.h"
#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"
#include "engine/UI/UiImage.h"

namespace game {

class KnifeShopUI;

// One cell of the knife shop: a knife, its unlock flag in the stored
// preferences ("KnifeUnlock_" + index, 1 unlocked) and the highlight.
class ShopItem : public engine::Component {
 public:
  int index = 0;
  bool isBossKnife = false;
  std::string knifeRef;  // the knife template the cell stands for
  engine::Ref<KnifeShopUI> m_ShopUIRef;
  engine::Ref<engine::UiImage> bgImage;
  engine::Ref<engine::UiImage> knifeImage;    // its first child is the locked overlay
  engine::Ref<engine::Entity> selectIamge;    // the highlight frame
  std::string normalSwordSprite = "shop_cell_normal", bossSwordSprite = "shop_cell_boss";
  engine::Color unlockKnifeBGColor = engine::Color::White(), lockKnifeBGColor = engine::Color::FromRgba8(150, 150, 150);
  engine::Color unlockKnifeColor = engine::Color::White(), lockKnifeColor = engine::Color::FromRgba8(30, 30, 40);

  // The stored key of a knife's flag.
  static std::string UnlockKey(int index) { return "KnifeUnlock_" + std::to_string(index); }
  // Knife 0 is always unlocked; any stored value but 1 is locked.
  static bool IsUnlocked(int index);
  static void SetUnlocked(int index, bool unlocked);

  void setup(int i, KnifeShopUI& shopUI);
  void setupForBossKnife(int i, KnifeShopUI& shopUI);
  void UpdateUIColor();

  bool KnifeUnlock() const { return IsUnlocked(index); }
  void SetKnifeUnlock(bool unlocked) { SetUnlocked(index, unlocked); }
  bool selected() const;
  void SetSelected(bool value);
  // A tap: highlight, equip when unlocked, refresh the shop.
  void OnClick();

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  void SetupCell(int knifeIndex, const std::string& knife, const std::string& background, KnifeShopUI& shopUI);
  engine::UiImage* Overlay() const;

  engine::Subscription click_;
};

}  // namespace game
