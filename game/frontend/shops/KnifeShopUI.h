#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Tasks/Task.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollView.h"
#include "engine/UI/UiImage.h"
#include "game/frontend/AdCountDown.h"
#include "game/frontend/popups/UIBase.h"
#include "game/PerEngineRef.h"

namespace game {

class ShopItem;

// The knife shop popup: a page of normal knives bought with coins and a page
// of boss knives bought with diamonds; select and equip, unlock now, a random
// roll across the page's locked knives, and 50 coins for a watched ad.
class KnifeShopUI : public UIBase {
 public:
  static constexpr int NormalKnifeCount = 20;
  static inline PerEngineRef<KnifeShopUI> intance{};
  static inline PerEngineRef<ShopItem> selectedItem{};

  // The two knife lists of game/shop/KnifeShop.json; the normal one holds exactly 20.
  static void LoadLists();
  static const std::vector<std::string>& shopKnifeList();
  static const std::vector<std::string>& bossShopKnifeList();
  // The picture of a knife template: its sprite renderer's sprite.
  static std::string KnifeSprite(const std::string& knifeTemplate);
  // GameManager.selectedKnifePrefab := the template of SelectedKnifeIndex;
  // an index that names no knife leaves the default knife.
  static void EquipSelectedKnife();

  int UnlockPrice = 250;
  int UnlockRandomPrice = 250;
  int BosRandomUnlockPrice = 50;

  std::vector<ShopItem*> shopItems, normalKnifeItems, specialKnifeItems;
  int currentPage = 0;
  bool onTransition = false;
  bool unlockingRandom = false;
  float shopWidth = 0.f, imageWidth = 0.f;
  engine::Vec2 startTouchPosition{}, endTouchPosition{};
  std::unique_ptr<AdCountDown> adCountDown;

  engine::Task<> Open() override;
  void UpdateUI();
  void UnlockKnife();
  engine::Task<> UnlockRandomKnife();
  engine::Task<> OnClickPaginationButton(int value);
  void Scroll1(engine::Vec2 value);
  void Scroll2(engine::Vec2 value);
  void ShowShop();
  void ControlDot(int value, bool startGame);
  // A horizontal swipe of more than 150 pixels turns the page.
  void DetectDragDirection(float distance);

  ShopItem* HighlightedItem() const;
  engine::Button* UnlockNowButton() const { return unlockNowBtn_.Get(); }
  engine::Button* UnlockRandomButton() const { return unlockRandomBtn_.Get(); }
  engine::Button* WatchAdButton() const { return watchAdBtn_.Get(); }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void SetupShop();
  engine::Task<> UnlockRandomCoKnife();
  engine::Task<> WatchAd();
  bool AnyLocked(const std::vector<ShopItem*>& items) const;
  void ShowUnlockNowButton();

  std::string shopKnifePrefab_ = "ShopKnifeCell";
  std::string appleSprite_ = "icon_apple", diamondSprite_ = "icon_diamond";
  std::string blueKnifeSprite_ = "icon_knife_blue", redKnifeSprite_ = "icon_knife_red";
  engine::Ref<engine::Entity> shopPageContent_, bossShopPageContent_;
  engine::Ref<engine::RectTransform> normalKnifeShopRectTransform_, bossKnifeShopRectTransform_;
  engine::Ref<engine::ScrollView> normalKnifeScrollRect_, bossKnifeScrollRect_;
  engine::Ref<engine::RectTransform> imageNormal_, imageBoss_;
  engine::Ref<engine::Button> normalKnifeShopButton_, bossKnifeShopButton_;
  engine::Ref<engine::Entity> normalKnifeDot_, bossKnifeDot_;
  engine::Ref<engine::Button> unlockNowBtn_, unlockRandomBtn_, watchAdBtn_;
  engine::Ref<engine::Label> unlockKnifeCounterLbl_, unlockRandomPrizeValue_;
  engine::Ref<engine::UiImage> unlockRandomCurrencyImage_, knifeCounterImage_;
  engine::Ref<engine::UiImage> selectedKnifeImageUnlock_, selectedKnifeImageLock_;
  engine::Ref<engine::Entity> knifeBackeffect1_, knifeBackeffect2_;
  engine::Ref<engine::Entity> countDownHub_;
  engine::Ref<engine::Label> countDownText_;
  bool touchDown_ = false;
  std::vector<engine::Subscription> clicks_;
};

}  // namespace game
