/*
 * Tests the knife shop in two settings: the popup alone with local coins, and the whole game
 * logged in to a scripted back-end, which the boss rolls paid in diamonds need. A template fixture
 * holds the shared helpers and leaves the opening of the shop to its two subclasses. Unlock flags
 * live in the preferences, coins in CurrencyManager and the equipped knife in GameManager, so
 * tests set these directly and then act through cells, tabs and rolls. Rolls and page slides
 * advance as the driver steps frames, so a test can await one or inspect it halfway.
 */
#include <set>

#include "engine/App/Input.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Storage/Preferences.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/frontend/shops/KnifeShopUI.h"
#include "game/frontend/shops/ShopItem.h"
#include "game/gameplay/GameManager.h"
#include "tests/game/support/FrontendFixture.h"

namespace game::testing {
namespace {

// The shop's helpers over either fixture; `OpenShop` opens the shop as the fixture has it.
template <class Base>
class KnifeShopFixture : public Base {
 protected:
  // Opens the shop on the first call and returns the same one afterwards, so state that must be in
  // place at opening has to be set before that call.
  KnifeShopUI& Shop() {
    if (!shop_) shop_ = &OpenShop();
    return *shop_;
  }
  virtual KnifeShopUI& OpenShop() = 0;
  void SetCoins(int coins) {
    auto& currency = CurrencyManager::Instance();
    // CurrencyManager is given a difference, which may be negative: going from 250 coins to 100
    // adds -150.
    currency.IncreaseCoin(coins - currency.Coin());
  }
  // Unlocks every knife of a page but `keep`.
  static void UnlockAllBut(int from, int to, std::set<int> keep) {
    // `to` is exclusive, so a call with 1 and 20 touches knives 1 to 19.
    for (int i = from; i < to; ++i) {
      if (!keep.count(i)) ShopItem::SetUnlocked(i, true);
    }
  }
  std::string Toast() { return ToastHelper::CurrentToast(); }
  // Waits long enough for a toast to go, so that the next check cannot read an old one. `this->`
  // is required because driver_ comes from a base that depends on the template parameter.
  void ClearToast() { this->driver_->RunFor(2.2); }

  KnifeShopUI* shop_ = nullptr;
};

// The shop on its own: its popup and the toast strip on a canvas, the
// preferences of a fresh device and coins without an account.
class KnifeShopTest : public KnifeShopFixture<ComponentTest> {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    BuildScene({"KnifeShopUI"});
    CurrencyManager::Instance().Initialize();
  }
  KnifeShopUI& OpenShop() override {
    auto* shop = engine::World::Get().FindObjectOfType<KnifeShopUI>();
    // The opening is started without being awaited; the 0.6 s of frames that follow carry it
    // through.
    shop->Open().Forget();
    driver_->RunFor(0.6);
    return *shop;
  }
};

// The shop in the started game, logged in to the scripted back-end, for the
// rolls paid in the back-end's diamonds.
class KnifeShopAccountTest : public KnifeShopFixture<FrontendTest> {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    LogIn();
    CurrencyManager::Instance().Initialize();
  }
  KnifeShopUI& OpenShop() override { return OpenPopup<KnifeShopUI>(UiGameConstants::KnifeShopUI); }
};

TEST_F(KnifeShopTest, AFirstRunHasOnlyTheFirstKnifeUnlockedAndEquipped) {
  auto& shop = Shop();
  ASSERT_EQ(shop.shopItems.size(), 26u);
  EXPECT_TRUE(shop.shopItems[0]->KnifeUnlock());
  for (int i = 1; i < 26; ++i) EXPECT_FALSE(shop.shopItems[i]->KnifeUnlock()) << i;
  EXPECT_EQ(shop.HighlightedItem(), shop.shopItems[0]);
  EXPECT_EQ(static_cast<int>(GameManager::SelectedKnifeIndex), 0);
  EXPECT_EQ(GameManager::selectedKnifePrefab, "Knife_01");
  EXPECT_EQ(engine::World::Get().Find("KnifeCounterLabel")->GetComponent<engine::Label>()->Text(), "1/26");
  // Boss knives start at index 20, which makes 23 the fourth.
  EXPECT_EQ(shop.shopItems[23]->index, 23);  // the fourth boss knife
  EXPECT_TRUE(shop.shopItems[23]->isBossKnife);
}

TEST_F(KnifeShopTest, StoredFlagsOnlyOneMeansUnlocked) {
  struct Case {
    int index;
    std::optional<int> stored;
    bool unlocked;
  };
  // Knife 0 counts as unlocked even with a stored 0. For the others a missing key, 0, 2 and -1 all
  // mean locked.
  const Case cases[] = {{0, std::nullopt, true}, {0, 0, true},  {5, std::nullopt, false}, {5, 1, true},
                        {5, 2, false},           {5, 0, false}, {23, 1, true},            {23, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("knife " + std::to_string(c.index));
    // Clears what the previous row stored, so that a row without a value really tests a missing
    // key.
    engine::Preferences::DeleteKey(ShopItem::UnlockKey(c.index));
    // The key is spelled out here instead of taken from UnlockKey, so a change of its format,
    // which would lose players' unlocked knives, fails the test.
    if (c.stored) engine::Preferences::SetInt("KnifeUnlock_" + std::to_string(c.index), *c.stored);
    EXPECT_EQ(ShopItem::IsUnlocked(c.index), c.unlocked);
  }
  ShopItem::SetUnlocked(7, true);
  EXPECT_EQ(engine::Preferences::GetInt("KnifeUnlock_7"), 1);
  ShopItem::SetUnlocked(7, false);
  EXPECT_EQ(engine::Preferences::GetInt("KnifeUnlock_7"), 0);
}

TEST_F(KnifeShopTest, UnlockNowByPriceAndState) {
  struct Case {
    const char* name;
    int coins;
    bool highlightUnlocked;
    const char* toast;
    int coinsAfter;
    bool unlocks;
  };
  // The price is 250. The third row has too few coins and an unlocked knife at once, and its toast
  // shows which check comes first.
  const Case cases[] = {
      {"249 on a locked knife", 249, false, "Opps! Don't have enough apples", 249, false},
      {"250 on a locked knife", 250, false, "", 0, true},
      {"249 on an unlocked knife: the coins come first", 249, true, "Opps! Don't have enough apples", 249, false},
      {"300 on an unlocked knife", 300, true, "It's already unlocked!", 300, false},
  };
  auto& shop = Shop();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearToast();
    // Writing the flag does not go through the cell, so the cell is told to refresh on the next
    // line.
    ShopItem::SetUnlocked(3, c.highlightUnlocked);
    shop.shopItems[3]->UpdateUIColor();
    // The second row equips knife 3 when it unlocks it, so each row starts again from knife 0.
    GameManager::SelectedKnifeIndex = 0;
    SetCoins(c.coins);
    shop.shopItems[3]->OnClick();
    ASSERT_EQ(shop.HighlightedItem(), shop.shopItems[3]);
    // Read after the tap, because tapping an unlocked cell already equips it; what is tested is
    // that a refused unlock changes nothing further.
    const int equippedBefore = GameManager::SelectedKnifeIndex;
    shop.UnlockKnife();
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_EQ(CurrencyManager::Instance().Coin(), c.coinsAfter);
    EXPECT_EQ(ShopItem::IsUnlocked(3), c.unlocks || c.highlightUnlocked);
    if (c.unlocks) {
      EXPECT_EQ(static_cast<int>(GameManager::SelectedKnifeIndex), 3);
      EXPECT_EQ(GameManager::selectedKnifePrefab, "Knife_04");
      EXPECT_FALSE(shop.UnlockNowButton()->GetEntity().ActiveSelf());  // an unlocked knife has no unlock button
    } else {
      EXPECT_EQ(static_cast<int>(GameManager::SelectedKnifeIndex), equippedBefore);
    }
  }
}

TEST_F(KnifeShopTest, TappingALockedCellPreviewsItAndKeepsTheEquippedKnife) {
  auto& shop = Shop();
  shop.shopItems[9]->OnClick();
  EXPECT_EQ(shop.HighlightedItem(), shop.shopItems[9]);
  EXPECT_EQ(static_cast<int>(GameManager::SelectedKnifeIndex), 0);
  // One of the two previews is inactive, and a plain lookup could miss it, hence IncludeInactive.
  EXPECT_TRUE(engine::World::Get().Find("PreviewLocked", engine::FindMode::IncludeInactive)->ActiveSelf());
  EXPECT_FALSE(engine::World::Get().Find("PreviewUnlocked", engine::FindMode::IncludeInactive)->ActiveSelf());
  EXPECT_TRUE(shop.UnlockNowButton()->GetEntity().ActiveSelf());
  // Reopening highlights the equipped knife again.
  (void)Await(shop.Close());
  (void)Await(shop.Open());
  EXPECT_EQ(shop.HighlightedItem(), shop.shopItems[0]);
}

TEST_F(KnifeShopTest, ARandomRollOnTheNormalPagePicksTwicePerCandidateThenTakesTheCoins) {
  // Three candidates stay locked, which at two picks each gives six picks. The boss knives from 20
  // on are locked as well, yet the result must be one of these three: a roll stays on its own
  // page.
  UnlockAllBut(1, 20, {4, 11, 15});
  auto& shop = Shop();
  shop.UpdateUI();
  SetCoins(250);
  auto roll = shop.UnlockRandomKnife();
  EXPECT_TRUE(shop.unlockingRandom);
  std::set<ShopItem*> highlighted;
  int frames = 0;
  // The limit of 200 frames keeps a roll that never ends from hanging the test.
  while (!roll.IsDone() && frames < 200) {
    if (auto* item = shop.HighlightedItem()) highlighted.insert(item);
    EXPECT_EQ(CurrencyManager::Instance().Coin(), 250);  // taken when the roll ends
    driver_->Step();
    ++frames;
  }
  ASSERT_TRUE(roll.IsDone());
  // Six picks 0.1 s apart.
  EXPECT_NEAR(frames * driver_->FrameSeconds(), 0.6, 0.05);
  EXPECT_EQ(CurrencyManager::Instance().Coin(), 0);
  auto* result = shop.HighlightedItem();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->index == 4 || result->index == 11 || result->index == 15);
  EXPECT_TRUE(result->KnifeUnlock());
  EXPECT_EQ(static_cast<int>(GameManager::SelectedKnifeIndex), result->index);
  // Index 0 is allowed because the equipped knife is still highlighted until the first pick.
  for (auto* item : highlighted) EXPECT_TRUE(item->index == 4 || item->index == 11 || item->index == 15 || item->index == 0);
  EXPECT_FALSE(shop.unlockingRandom);
}

TEST_F(KnifeShopTest, ARollOrASlideIgnoresPageTurns) {
  auto& shop = Shop();
  SetCoins(250);
  auto roll = shop.UnlockRandomKnife();
  // The roll is still under way, so this call finishes without turning the page.
  Await(shop.OnClickPaginationButton(1));
  EXPECT_EQ(shop.currentPage, 0);
  Await(std::move(roll));
  // Kept unawaited so that the next call arrives in the middle of the slide.
  auto slide = shop.OnClickPaginationButton(1);
  EXPECT_TRUE(shop.onTransition);
  Await(shop.OnClickPaginationButton(0));  // during the slide
  Await(std::move(slide));
  EXPECT_EQ(shop.currentPage, 1);
  EXPECT_FALSE(shop.onTransition);
  Await(shop.OnClickPaginationButton(1));  // the current page's tab
  EXPECT_EQ(shop.currentPage, 1);
}

TEST_F(KnifeShopAccountTest, TheBossPageRollIsPaidInDiamondsOnTheBackEndFirst) {
  struct Case {
    int money;
    bool rolls;
  };
  for (auto c : {Case{49, false}, Case{50, true}}) {
    SCOPED_TRACE(c.money);
    serverMoney = c.money;
    // Logging in again brings the new serverMoney to the game, which otherwise would still hold
    // the earlier figure.
    LogIn();
    auto& shop = Shop();
    // The shop stays open between the two cases, so the second one is already on the boss page.
    if (shop.currentPage != 1) Await(shop.OnClickPaginationButton(1));
    // These apples must still be there at the end, as a boss roll takes diamonds and leaves coins
    // alone.
    SetCoins(100);
    // The back-end's record of requests grows over the whole test, so the new spends are counted
    // against this size.
    const auto spendsBefore = SeenAt("/api/v1/user/money").size();
    Await(shop.UnlockRandomKnife(), 20.0);
    const auto spends = SeenAt("/api/v1/user/money");
    EXPECT_EQ(spends.size() - spendsBefore, c.rolls ? 1u : 0u);
    if (c.rolls) {
      EXPECT_EQ(spends.back()["money"], -50);
      EXPECT_EQ(serverMoney, 0);
      EXPECT_GE(static_cast<int>(GameManager::SelectedKnifeIndex), 20);
      EXPECT_TRUE(ShopItem::IsUnlocked(GameManager::SelectedKnifeIndex));
    } else {
      EXPECT_EQ(Toast(), "Opps! Don't have enough diamonds");
    }
    EXPECT_EQ(CurrencyManager::Instance().Coin(), 100);
    EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
  }
}

TEST_F(KnifeShopAccountTest, AFailedBossSpendUnlocksNothing) {
  serverMoney = 50;
  LogIn();
  auto& shop = Shop();
  Await(shop.OnClickPaginationButton(1));
  Unreachable("/api/v1/user/money");
  // Takes away any report left from earlier, so that the one expected after the roll belongs to
  // the failed spend.
  TakeLostConnection();
  Await(shop.UnlockRandomKnife(), 20.0);
  EXPECT_TRUE(TakeLostConnection());
  for (int i = 20; i < 26; ++i) EXPECT_FALSE(ShopItem::IsUnlocked(i));
  EXPECT_FALSE(shop.unlockingRandom);
}

TEST_F(KnifeShopTest, ASwipeTurnsThePageOnlyPast150Pixels) {
  struct Case {
    float distance;
    int page;
  };
  // The cases share one shop and each starts on the page the last one left: -150 stays on 0, -151
  // turns to 1, 150 stays on 1 and 151 returns to 0. The limit itself does not turn the page.
  for (auto c : {Case{-150.f, 0}, Case{-151.f, 1}, Case{150.f, 1}, Case{151.f, 0}}) {
    SCOPED_TRACE(c.distance);
    auto& shop = Shop();
    const engine::Vec2 start{540.f, 300.f};
    engine::Input::PointerDown(start);
    driver_->Step();
    engine::Input::PointerUp(start + engine::Vec2{c.distance, 0.f});
    driver_->Step();
    // Lets the slide finish; a swipe during it would be ignored and the next case would fail.
    driver_->RunFor(0.6);
    EXPECT_EQ(shop.currentPage, c.page);
  }
}

TEST_F(KnifeShopTest, TheEquippedKnifeIsTheOneThrownInPlay) {
  // Unlocked before the tap, since tapping a locked knife previews it without equipping it.
  ShopItem::SetUnlocked(6, true);
  auto& shop = Shop();
  shop.shopItems[6]->OnClick();
  EXPECT_EQ(GameManager::selectedKnifePrefab, "Knife_07");
  StartPlay();
  ASSERT_TRUE(WaitForKnife());
  // Names count from 1 and indices from 0, so cell 6 is prefab Knife_07 and sprite knife_07.
  EXPECT_EQ(InHand()->GetEntity().GetComponent<engine::SpriteRenderer>()->SpriteName(), "knife_07");
}

// The designer may change the three prices, but not below 0.
TEST_F(KnifeShopTest, NegativePricesAreRefusedNamingTheKey) {
  for (const char* key : {"UnlockPrice", "UnlockRandomPrice", "BosRandomUnlockPrice"}) {
    // A bare component is enough here, because the fields are checked as they are loaded, before
    // any scene is involved.
    KnifeShopUI shop;
    try {
      shop.LoadFields({{key, -250}});
      ADD_FAILURE() << key << " accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("KnifeShopUI.") + key + " must be a whole number of at least 0"),
                std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace game::testing
