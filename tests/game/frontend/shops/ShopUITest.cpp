/*
 * Tests the shop where diamonds held by the back-end buy coins and other goods. A test enters with
 * a chosen diamond balance, opens the shop, refills one of its rows and presses it. The outcome is
 * then compared in several places: the requests the back-end saw, its balance, the game's own
 * figures and the label on the currency bar. Other tests cover reading the designer's row list,
 * the offer walls and the reward for watching an ad.
 */
#include <fstream>

#include "engine/Scene/World.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/CurrencyUI.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/frontend/shops/ShopData.h"
#include "game/frontend/shops/ShopUI.h"
#include "sdk/Ads/RewardAdsPosition.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "tests/game/support/FrontendFixture.h"
#include "tests/support/TempFolder.h"

namespace game::testing {
namespace {

using Zorbel::SDK::Ads::ZorbelSupport;

class ShopUITest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // The bar is fetched before any login, so its label has to follow each later change of the
    // balance.
    bar_ = &CurrencyBar();
  }
  // serverMoney is set before LogIn, so that the login already delivers the new balance. Calling
  // this again in the same test starts the next case with other money.
  void Enter(int money, const nlohmann::json& account = nlohmann::json::object()) {
    serverMoney = money;
    LogIn(account);
    CurrencyManager::Instance().Initialize();
    driver_->Step(2);
  }
  ShopUI& Shop() {
    if (!shop_) shop_ = &OpenPopup<ShopUI>(UiGameConstants::ShopUI);
    return *shop_;
  }
  // A row with the given contents, made from the shop's own row template.
  GameShopItem& Row(ItemType type, int quantity, int prize) {
    // Takes a row that is already in the scene and overwrites its contents, so tests call Shop()
    // first.
    auto& row = *engine::World::Get().FindObjectOfType<GameShopItem>();
    row.SetData(type, quantity, prize, "", "");
    return row;
  }
  std::string DiamondLabel() { return bar_->GetComponent<CurrencyUI>()->diamondText->Text(); }

  engine::Entity* bar_ = nullptr;
  ShopUI* shop_ = nullptr;
};

TEST_F(ShopUITest, RowsAreTakenOnTheBackEndAndOnlyCoinRowsCreditTheDevice) {
  struct Case {
    const char* name;
    ItemType type;
    int quantity, prize, money;
    int coinsGained, moneyAfter;
    bool spends;
    const char* toast;
  };
  // `prize` is the price in diamonds. The diamond row shows that its quantity of 5 is not added on
  // the device: 25 - 10 leaves 15, not 20. The last row has 9 diamonds for a price of 10 and must
  // send no request.
  const Case cases[] = {
      {"a coin row", ItemType::Coin, 1000, 10, 10, 1000, 0, true, ""},
      {"a diamond row credits nothing", ItemType::Diamond, 5, 10, 25, 0, 15, true, ""},
      {"a skill row credits nothing", ItemType::Skill1, 1, 3, 3, 0, 0, true, ""},
      {"one short", ItemType::Coin, 1000, 10, 9, 0, 9, false, "Not Enough Diamond!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(c.money);
    auto& shop = Shop();
    (void)shop;
    auto& row = Row(c.type, c.quantity, c.prize);
    // Coins carry over from case to case, so gains are measured as differences.
    const int coins = CurrencyManager::Instance().Coin();
    const auto spendsBefore = SeenAt("/api/v1/user/money").size();
    auto purchase = row.OnGameShopItemClickDiamond();
    // Checked before the purchase is awaited: the message that blocks the game must be up as soon
    // as the press returns, and a press that is turned down must not show it.
    EXPECT_EQ(ToastHelper::IsMessageStoppingGameShown(), c.spends);
    Await(std::move(purchase));
    driver_->Step(3);
    EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
    const auto spends = SeenAt("/api/v1/user/money");
    ASSERT_EQ(spends.size() - spendsBefore, c.spends ? 1u : 0u);
    if (c.spends) {
      // A spend is sent as a negative amount.
      EXPECT_EQ(spends.back()["money"], -c.prize);
    }
    EXPECT_EQ(CurrencyManager::Instance().Coin() - coins, c.coinsGained);
    EXPECT_EQ(serverMoney, c.moneyAfter);
    // The game's figure and the label must both match the back-end's balance after the purchase.
    EXPECT_EQ(CurrencyManager::Instance().Diamond(), c.moneyAfter);
    EXPECT_EQ(DiamondLabel(), std::to_string(c.moneyAfter));
    if (*c.toast) {
      EXPECT_EQ(ToastHelper::CurrentToast(), c.toast);
    }
    // Lets the toast run out before the next case.
    driver_->RunFor(2.2);
  }
}

TEST_F(ShopUITest, APurchaseIsNeverCreditedTwice) {
  // 30 diamonds would pay for both presses, so a single request shows that the second press was
  // ignored and not that the money ran out.
  Enter(30);
  Shop();
  auto& row = Row(ItemType::Coin, 1000, 10);
  const int coins = CurrencyManager::Instance().Coin();
  auto first = row.OnGameShopItemClickDiamond();
  auto second = row.OnGameShopItemClickDiamond();  // pressed again while the first waits on the back-end
  Await(std::move(first));
  Await(std::move(second));
  driver_->Step(3);
  EXPECT_EQ(SeenAt("/api/v1/user/money").size(), 1u);
  EXPECT_EQ(CurrencyManager::Instance().Coin(), coins + 1000);
  EXPECT_EQ(serverMoney, 20);
}

TEST_F(ShopUITest, ARefusedOrFailedSpendCreditsNothingAndReloadsNothing) {
  // The empty code stands for a back-end that cannot be reached; the other two are replies that
  // refuse the spend.
  for (const char* code : {"", "INTERNAL_ERROR", "NOT_ENOUGH_MONEY"}) {
    SCOPED_TRACE(*code ? code : "no reply");
    Enter(10);
    Shop();
    if (*code) {
      Refuse("/api/v1/user/money", code);
    } else {
      Unreachable("/api/v1/user/money");
    }
    TakeLostConnection();
    // Counted after Enter, so that requests made by the login are not taken for a reload.
    const auto reloads = SeenAt("/api/v1/user/info").size();
    const int coins = CurrencyManager::Instance().Coin();
    Await(Row(ItemType::Coin, 1000, 10).OnGameShopItemClickDiamond());
    driver_->Step(3);
    EXPECT_EQ(CurrencyManager::Instance().Coin(), coins);
    EXPECT_EQ(SeenAt("/api/v1/user/info").size(), reloads);
    // NOT_ENOUGH_MONEY is a proper answer about the balance, so it does not count as a lost
    // connection; the other two cases do.
    EXPECT_EQ(TakeLostConnection(), std::string(code) != "NOT_ENOUGH_MONEY");
    EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
    // Undoes the fault, so that the next case starts with a working address.
    Restore("/api/v1/user/money");
    driver_->RunFor(2.2);
  }
}

TEST_F(ShopUITest, TheRowsComeFromTheDesignerListInOrder) {
  Enter(0);
  Shop();
  auto rows = engine::World::Get().FindObjectsOfType<GameShopItem>();
  const auto designed = ReadShopRows(engine::GameDataFolder() / "game" / "shop" / "CurrencyShop.json");
  ASSERT_EQ(rows.size(), designed.size());
  // Two empty lists would also have equal sizes, and the loop below would then check nothing.
  ASSERT_FALSE(designed.empty());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->quantity, designed[i].quantity);
    EXPECT_EQ(rows[i]->prize, designed[i].prize);
    EXPECT_EQ(rows[i]->textGameShopPrize->Text(), std::to_string(designed[i].prize));
  }
}

TEST_F(ShopUITest, ABadRowNamesItsPlaceAndKey) {
  testsupport::TempFolder folder;
  struct Case {
    const char* rows;
    const char* message;
  };
  // Each message is matched as a part of the error text. Places count from 0, so the bad second
  // row in the first case is gameShopItem[1].
  const Case cases[] = {
      {R"({"gameShopItem": [{"itemType": "Coin", "quantity": 1, "prize": 1}, {"itemType": "Gold"}]})", "gameShopItem[1].itemType"},
      {R"({"gameShopItem": [{"itemType": "Coin", "quantity": "many"}]})", "gameShopItem[0].quantity"},
      {R"({"gameShopItem": [{"itemType": "Coin", "quantity": 5, "prize": -1}]})",
       "gameShopItem[0].prize must be a whole number of at least 0, not -1"},
      {R"({"gameShopItem": [{"itemType": "Coin", "quantity": -5, "prize": 1}]})", "gameShopItem[0].quantity must be"},
      {R"({"gameShopItem": [{"itemType": "Coin", "quantity": 5, "prize": "5"}]})",
       "gameShopItem[0].prize must be a whole number, not \"5\""},
      // A row without its price is not free.
      {R"({"gameShopItem": [{"itemType": "Coin", "quantity": 5}]})", "gameShopItem[0].prize is missing"},
      {R"({"gameShopItem": [{"itemType": "Coin", "quantity": 5, "pri)", "rows.json is not valid JSON"},
      {R"({"rows": []})", "gameShopItem"},
  };
  for (const auto& c : cases) {
    auto file = folder.Path() / "rows.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before it is
    // read. Opening it again empties the file of the previous case.
    std::ofstream(file) << c.rows;
    try {
      ReadShopRows(file);
      ADD_FAILURE() << "accepted " << c.rows;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(ShopUITest, ARowWithoutLabelsOrImagesStillSells) {
  Enter(5);
  // Built by hand with no label or image attached, so the sale must go through without any of
  // them.
  auto& bare = engine::World::Get().CreateEntity("BareRow");
  auto& row = bare.AddComponent<GameShopItem>();
  row.SetData(ItemType::Coin, 7, 5, "icon_coin", "icon_diamond");
  Await(row.OnGameShopItemClickDiamond());
  // The whole total is compared, not a gain, as the account starts here with no coins.
  EXPECT_EQ(CurrencyManager::Instance().Coin(), 7);
  EXPECT_EQ(serverMoney, 0);
}

TEST_F(ShopUITest, OpeningShowsTheRunningCooldownAndOnlyTheOfferWallsTheAccountHasKeysFor) {
  // 125 seconds left is shown as "2m 5s", and the free reward button stays off meanwhile.
  Enter(0, {{"adsCountdown", {{"shopGemRewardCD_com.woodspin.test", 125}}}});
  auto& shop = Shop();
  EXPECT_TRUE(shop.countDownHub->ActiveSelf());
  EXPECT_EQ(shop.countDownText->Text(), "2m 5s");
  EXPECT_FALSE(shop.freeDiamondRewardButton->Interactable());
  EXPECT_FALSE(shop.tapjoyObject->ActiveSelf());
  EXPECT_FALSE(shop.fyberObject->ActiveSelf());

  (void)Await(shop.Close());
  // The keys arrive while the shop is closed; opening it again is what brings up the two offer
  // walls.
  LogIn({{"tapJoy", {{"key", "t"}}}, {"fyber", {{"appId", "f"}}}});
  (void)Await(shop.Open());
  EXPECT_TRUE(shop.tapjoyObject->ActiveSelf());
  EXPECT_TRUE(shop.fyberObject->ActiveSelf());
}

TEST_F(ShopUITest, TheFreeRewardRaisesTheDiamondsOnlyThroughTheBackEnd) {
  Enter(3);
  auto& shop = Shop();
  ads.rewardConfirmed = true;
  // The back-end grants the reward and starts the cooldown.
  ads.onConfirmedReward = [this] {
    serverMoney += 5;
    // Stored in the extra account data, so that the account carries the cooldown when the game
    // next reads it.
    accountExtra["adsCountdown"] = {{"shopGemRewardCD_com.woodspin.test", 60}};
  };
  Await(shop.OnFreeRewardButtonClicked(), 20.0);
  driver_->Step(5);
  ASSERT_EQ(ads.rewardCalls.size(), 1u);
  EXPECT_EQ(ads.rewardCalls[0].position, Zorbel::SDK::Ads::RewardAdsPosition::Shop);
  EXPECT_EQ(ads.rewardCalls[0].cooldownType, "shopGemRewardCD");
  // 3 diamonds plus the 5 granted by the back-end; the test itself adds nothing on the device.
  EXPECT_EQ(CurrencyManager::Instance().Diamond(), 8);
  EXPECT_EQ(DiamondLabel(), "8");
  EXPECT_TRUE(shop.countDownHub->ActiveSelf());
  EXPECT_FALSE(shop.freeDiamondRewardButton->Interactable());
}

}  // namespace
}  // namespace game::testing
