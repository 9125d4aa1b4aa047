/*
 * Plays the started game against a real back-end process, checking that money, coins, knives and
 * offer credits agree between the server, the client's managers and the label on the bar. SetUp
 * starts the back-end, points the engine settings, the ad network and the walls at it, and then
 * logs in. A test changes the account through the operator commands or by pressing shop buttons,
 * runs frames until the task or label is ready, and compares both sides. The client's copy of the
 * money lags behind the server until the account is read again, so tests log in anew or regain
 * focus after an operator's change. TearDown ends the engine before the back-end.
 */
#include <memory>

#include "engine/Core/Settings.h"
#include "engine/Scene/World.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/CurrencyUI.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/frontend/shops/KnifeShopUI.h"
#include "game/frontend/shops/ShopData.h"
#include "game/frontend/shops/ShopItem.h"
#include "game/frontend/shops/ShopUI.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "platform/OfferBoard/OfferBoard.h"
#include "platform/OfferWallKit/CurrencyCallbacks.h"
#include "platform/OfferWallKit/WallScreen.h"
#include "platform/PlacementWall/PlacementWall.h"
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "tests/game/GameFixture.h"
#include "tests/game/support/FrontendFixture.h"
#include "tests/sdk/support/BackendProcess.h"

namespace game::testing {
namespace {

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

// Given to both the back-end's application entry and the ad network's settings. The two must be
// equal, or the signed reward callbacks would not be accepted.
constexpr const char* CallbackSecret = "front-end-reward-callback-secret";

// The front end against the real back-end program on loopback, with the ad
// network's stand-in sending its own signed reward callbacks to it.
class FrontendEndToEndTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A fatal assertion leaves only the function it stands in, so a failed base SetUp has to be
    // checked for here.
    if (HasFatalFailure()) return;
    ASSERT_EQ(sdktest::BackendProcess::ProgramProblem(), "");
    // The values the tests count on: a shop reward is worth 10 diamonds, which the shop ad test
    // expects on the bar, and the gem reward then cools down for 300 seconds.
    json application = {{"adMob",
                         {{"bannerId", "fe-banner"}, {"interId", "fe-inter"}, {"rewardedId", "fe-rewarded"},
                          {"openId", "fe-open"}, {"rewardedInterstitialKey", "fe-rinter"}, {"minimumAdCountdown", 30}}},
                        {"cooldownSeconds", {{"shopGemRewardCD", 300}}},
                        {"rewardMoney", {{"Shop", 10}}},
                        {"rewardCallbackSecret", CallbackSecret},
                        {"tapJoy", {{"key", sdktest::kTapjoyKey}}},
                        {"fyber", {{"appId", sdktest::kFyberAppId}}},
                        {"offerWallCallbackSecret", sdktest::kOfferWallSecret}};
    // The back-end keeps its data in the test device's folder and must be running before its
    // origin and certificate file are handed to the settings below.
    backend = std::make_unique<sdktest::BackendProcess>(device_->Folder() / "backend", "com.woodspin.test", application);
    backend->Start();
    engine::Settings::Current().Set("applicationId", "com.woodspin.test");
    engine::Settings::Current().Set("adNetwork.secret", CallbackSecret);
    engine::Settings::Current().Set("adNetwork.backendUrl", backend->Origin());
    engine::Settings::Current().Set("adNetwork.caFile", backend->CaFile().string());
    platform::AdNetwork::SetViewer(platform::ViewerAction::WatchToEnd);
    // The walls' servers credit offers on this back-end.
    engine::Settings::Current().Set("offerWalls.backend", backend->Origin());
    engine::Settings::Current().Set("offerWalls.caFile", backend->CaFile().string());
    engine::Settings::Current().Set("offerWalls.secret", sdktest::kOfferWallSecret);
    FreshDevice::UseBackend(backend->Origin(), backend->CaFile());
    // Built from the back-end's certificates, so it is made after the back-end and released before
    // it.
    probe = std::make_unique<LoopbackProbe>(backend->Pki());
    probe->Use();
    LogIn();
  }
  void TearDown() override {
    driver_.reset();  // the engine's end waits for its deliveries: none may outlive the back-end
    probe.reset();
    backend.reset();
    GameTest::TearDown();
  }
  // Also called again inside tests to fetch money an operator has just set. Initialize then copies
  // the account's counts into the currency manager, which the shops and the bar read.
  void LogIn() {
    auto task = ZorbelSupport::LoginAsync();
    ASSERT_TRUE(driver_->RunUntil([&] { return task.IsDone(); }, 30.0));
    ASSERT_TRUE(task.Result().isSuccess) << task.Result().ToString();
    CurrencyManager::Instance().Initialize();
  }
  std::string AccountId() { return ZorbelSupport::GetUser()->Id().value(); }
  // Asks the back-end directly with the player's token, so the answer does not depend on what the
  // client has mirrored.
  int ServerMoney() { return backend->Request("GET", "/api/v1/user/money", ZorbelHttpSupport::Token())["data"].get<int>(); }
  std::string DiamondLabel() {
    return GeneralFunction::intance->currencyUI->GetComponent<CurrencyUI>()->diamondText->Text();
  }
  // T has to be the component type registered for this popup id, since the cast's result is used
  // unchecked. The 0.6 seconds let the popup finish opening before a test presses anything.
  template <class T>
  T& Open(const char* id) {
    GeneralFunction::intance->ShowPopup(id);
    driver_->RunFor(0.6);
    return *dynamic_cast<T*>(GeneralFunction::intance->GetPopup(id));
  }
  // Takes the task over and runs frames until it is done. It checks completion alone; what the
  // task achieved is for the caller to check.
  template <class T>
  void Finish(engine::Task<T> task, double seconds = 60.0) {
    ASSERT_TRUE(driver_->RunUntil([&] { return task.IsDone(); }, seconds));
  }

  std::unique_ptr<sdktest::BackendProcess> backend;
  std::unique_ptr<LoopbackProbe> probe;
};

TEST_F(FrontendEndToEndTest, OperatorDiamondsShowOnTheBarAfterTheNextAccountRead) {
  EXPECT_EQ(DiamondLabel(), "0");
  backend->Operator({"accounts", "set-money", AccountId(), "40"});
  driver_->Step(3);
  EXPECT_EQ(DiamondLabel(), "0");  // nothing is read by itself
  // The game comes back to the front: the SDK reads the money again.
  driver_->GetEngine().SetFocus(false);
  // One frame passes without focus, so the return of focus is seen as a change.
  driver_->Step();
  driver_->GetEngine().SetFocus(true);
  ASSERT_TRUE(driver_->RunUntil([&] { return DiamondLabel() == "40"; }, 20.0));
  EXPECT_EQ(CurrencyManager::Instance().Diamond(), 40);
}

TEST_F(FrontendEndToEndTest, ACoinRowSpendsOnTheBackEndAndCreditsTheCoins) {
  backend->Operator({"accounts", "set-money", AccountId(), "25"});
  // The operator's change is on the server only; without this log-in the client would still hold 0
  // diamonds and refuse the spend.
  LogIn();
  auto& shop = Open<ShopUI>(UiGameConstants::ShopUI);
  (void)shop;
  const auto rows = engine::World::Get().FindObjectsOfType<GameShopItem>();
  // Takes the first coin row that 25 diamonds can pay for, so the test does not depend on the
  // shop's exact prices. A row costing 10 would leave 15 on the server and on the bar.
  auto it = std::find_if(rows.begin(), rows.end(), [](GameShopItem* r) { return r->type == ItemType::Coin && r->prize <= 25; });
  ASSERT_NE(it, rows.end());
  auto& row = **it;
  const int coins = CurrencyManager::Instance().Coin();
  Finish(row.OnGameShopItemClickDiamond());
  driver_->Step(5);
  EXPECT_EQ(ServerMoney(), 25 - row.prize);
  EXPECT_EQ(CurrencyManager::Instance().Coin(), coins + row.quantity);
  EXPECT_EQ(DiamondLabel(), std::to_string(25 - row.prize));
  // The coins reach the back-end with the progress push.
  driver_->RunFor(65.0);
  EXPECT_EQ(backend->Request("GET", "/api/v1/user/info", ZorbelHttpSupport::Token())["data"]["coin"].get<int>(),
            coins + row.quantity);
}

TEST_F(FrontendEndToEndTest, ABossKnifeBoughtWithDiamondsStaysUnlockedAfterARestart) {
  backend->Operator({"accounts", "set-money", AccountId(), "50"});
  LogIn();
  auto& shop = Open<KnifeShopUI>(UiGameConstants::KnifeShopUI);
  // Turns to the second page, which holds the boss knives; the unlock draws from the page that is
  // open.
  Finish(shop.OnClickPaginationButton(1));
  Finish(shop.UnlockRandomKnife());
  const int knife = GameManager::SelectedKnifeIndex;
  // Boss knives are numbered from 20, after the normal ones. Knife 23 would be entry 3 of the boss
  // list, which is why 20 is subtracted at the end.
  EXPECT_GE(knife, 20);
  EXPECT_EQ(ServerMoney(), 0);
  driver_->Step(2);  // committed

  // The program starts again on the same device.
  driver_.reset();
  // Opened again from the same file after the old engine is gone, so what is found below was
  // really stored and not just kept in memory.
  engine::Preferences::Open(device_->Folder() / "preferences.sqlite3");
  driver_ = std::make_unique<engine::HeadlessDriver>();
  driver_->GetEngine().AddSystem<engine::AudioSystem>();
  InstallGame(driver_->GetEngine());
  // The systems and the game are installed before the shell starts, as it runs on them.
  ASSERT_TRUE(StartShell(*driver_, 40.0));
  auto& again = Open<KnifeShopUI>(UiGameConstants::KnifeShopUI);
  EXPECT_TRUE(again.shopItems.at(knife)->KnifeUnlock());
  EXPECT_EQ(static_cast<int>(GameManager::SelectedKnifeIndex), knife);
  EXPECT_EQ(GameManager::selectedKnifePrefab, KnifeShopUI::bossShopKnifeList().at(knife - 20));
}

TEST_F(FrontendEndToEndTest, AShopAdRaisesTheDiamondsOnceTheBackEndConfirmedItsSignedCallback) {
  // The ad loads in the background; pressing the button earlier would find nothing to show.
  const bool loaded = driver_->RunUntil([] { return ZorbelSupport::IsRewardedVideoAvailable(); }, 15.0);
  ASSERT_TRUE(loaded);
  auto& shop = Open<ShopUI>(UiGameConstants::ShopUI);
  Finish(shop.OnFreeRewardButtonClicked(), 120.0);
  // The credit comes through the network's callback to the back-end, so the label is waited for
  // separately from the button's task.
  const bool raised = driver_->RunUntil([&] { return DiamondLabel() == "10"; }, 30.0);
  ASSERT_TRUE(raised);
  // Exactly one callback, answered with 200: a repeated one could credit the reward twice.
  ASSERT_EQ(platform::AdNetwork::SentRewardCallbacks().size(), 1u);
  EXPECT_EQ(platform::AdNetwork::SentRewardCallbacks()[0].status, 200);
  EXPECT_EQ(ServerMoney(), 10);
  // The back-end's cooldown now holds the button.
  driver_->Step(3);
  EXPECT_TRUE(shop.countDownHub->ActiveSelf());
  EXPECT_FALSE(shop.freeDiamondRewardButton->Interactable());
}

// A stands for the Tapjoy button on the placement wall, B for the Fyber button on the offer board.
enum class Wall { A, B };

// Inherits the whole back-end set-up and runs the test body once for each wall.
class FrontendOfferWallTest : public FrontendEndToEndTest, public ::testing::WithParamInterface<Wall> {};

// A wall's credit reaches the bar by the money read that the game's regained
// focus brings when the wall closes; nothing else reloads the account.
TEST_P(FrontendOfferWallTest, AnOfferCompletedOnAWallRaisesTheDiamondsWhenTheWallCloses) {
  const bool a = GetParam() == Wall::A;
  // The start-up looked for the walls' keys in the offline account; this one has them.
  if (a) {
    ZorbelSupport::InitTapJoy();
    ASSERT_TRUE(driver_->RunUntil([] { return platform::PlacementWall::IsConnected(); }, 5.0));
  } else {
    // Its start-up runs once per run: a fresh wall object stands for the next run.
    engine::World::Get().Destroy(Fyber::ZorbelFyberInit::Instance()->GetEntity());
    // The destroyed object has to be gone before InitializeOnLoad creates its successor, on which
    // Init is then called.
    driver_->Step();
    Fyber::ZorbelFyberInit::InitializeOnLoad();
    Fyber::ZorbelFyberInit::Instance()->Init();
    ASSERT_TRUE(driver_->RunUntil([] { return platform::OfferBoard::IsStarted(); }, 5.0));
  }
  auto& shop = Open<ShopUI>(UiGameConstants::ShopUI);
  ASSERT_TRUE((a ? shop.tapjoyObject : shop.fyberObject)->ActiveSelf());
  // The expected amount is read from the wall's own offer list. Index 0 here and in completeOffers
  // below must name the same offer.
  const auto diamonds = platform::LoadWallLook(a ? "PlacementWall" : "OfferBoard").offers.at(0).diamonds;
  platform::WallUser player;
  player.completeOffers = {0};
  // Set before the button is pressed, because the scripted player acts while the wall is open.
  platform::WallScreen::ScriptUser(player);
  auto shown = a ? shop.OnTapjoyButtonClicked() : shop.OnFyberRewardButtonClicked();
  Finish(std::move(shown));
  // Checked before the bar, so a failed delivery can be told apart from a money read that did not
  // happen.
  EXPECT_EQ(platform::CurrencyCallbacks::StatusOf(platform::CurrencyCallbacks::LastSent()).state,
            platform::DeliveryState::Credited);
  const bool raised = driver_->RunUntil([&] { return DiamondLabel() == std::to_string(diamonds); }, 10.0);
  EXPECT_TRUE(raised) << "the bar reads " << DiamondLabel();
  EXPECT_EQ(CurrencyManager::Instance().Diamond(), diamonds);
}

// Names the two runs OffersA and OffersB in the test report instead of numbering them.
INSTANTIATE_TEST_SUITE_P(BothWalls, FrontendOfferWallTest, ::testing::Values(Wall::A, Wall::B),
                         [](const auto& info) { return info.param == Wall::A ? "OffersA" : "OffersB"; });

}  // namespace
}  // namespace game::testing
