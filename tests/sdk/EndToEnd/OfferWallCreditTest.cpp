// Both offer walls against the real back-end program on loopback: the stand-in's
// servers credit a completed offer through the signed currency callback, and the
// game sees the diamonds at the money read that follows the wall's close.
#include <memory>

#include "engine/Core/Settings.h"
#include "platform/OfferBoard/OfferBoard.h"
#include "platform/OfferWallKit/CurrencyCallbacks.h"
#include "platform/OfferWallKit/WallScreen.h"
#include "platform/PlacementWall/PlacementWall.h"
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Tapjoy/ZorbelSupportTapjoy.h"
#include "tests/sdk/support/BackendProcess.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using platform::CurrencyCallbacks;
using platform::DeliveryState;

namespace {

enum class Wall { Placement, Board };

class OfferWallCreditTest : public sdktest::SdkFixture, public ::testing::WithParamInterface<Wall> {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    ASSERT_EQ(sdktest::BackendProcess::ProgramProblem(), "");
    backend = std::make_unique<sdktest::BackendProcess>(folder / "backend", "com.woodspin.test");
    backend->Start();
    UseBackend(backend->Origin(), backend->CaFile());
    // The walls' servers know where the game's back-end is and share its secret.
    auto& settings = engine::Settings::Current();
    settings.Set("offerWalls.backend", backend->Origin());
    settings.Set("offerWalls.caFile", backend->CaFile().string());
    settings.Set("offerWalls.secret", sdktest::kOfferWallSecret);
    Tabjoy::ZorbelSupportTapjoy::InitializeOnLoad();
    Fyber::ZorbelFyberInit::InitializeOnLoad();
    driver->Step();
  }
  void TearDown() override {
    driver.reset();  // the engine's end waits for its deliveries: none may outlive the back-end
    backend.reset();
    SdkFixture::TearDown();
  }

  // Opens the wall and waits until it is ready to show.
  engine::Task<bool> Show() {
    if (GetParam() == Wall::Placement) {
      ZorbelSupport::InitTapJoy();
      EXPECT_TRUE(driver->RunUntil([] { return platform::PlacementWall::IsConnected(); }, 5.0));
      return ZorbelSupport::ShowTapJoyAsync();
    }
    Fyber::ZorbelFyberInit::Instance()->Init();
    EXPECT_TRUE(driver->RunUntil([] { return platform::OfferBoard::IsStarted(); }, 5.0));
    return ZorbelSupport::fyberOfferWall.ShowAsync();
  }
  std::int64_t FirstOfferDiamonds() const {
    return platform::LoadWallLook(GetParam() == Wall::Placement ? "PlacementWall" : "OfferBoard").offers.at(0).diamonds;
  }
  // The wall's servers answer in real time, on their own thread.
  platform::Delivery Answered(std::uint64_t id) { return CurrencyCallbacks::WaitAnswered(id, 15.0); }

  std::unique_ptr<sdktest::BackendProcess> backend;
};

TEST_P(OfferWallCreditTest, CompletedOfferIsCreditedOnceAndSeenAtTheNextAccountRead) {
  ASSERT_TRUE(Await(ZorbelSupport::LoginAsync()).isSuccess);
  auto* user = ZorbelSupport::GetUser();
  ASSERT_EQ(user->Money(), 0);

  platform::WallUser player;
  player.completeOffers = {0};
  platform::WallScreen::ScriptUser(player);
  auto show = Show();
  ASSERT_TRUE(driver->RunUntil([] { return CurrencyCallbacks::LastSent() != 0; }, 10.0));
  auto credit = Answered(CurrencyCallbacks::LastSent());
  ASSERT_EQ(credit.state, DeliveryState::Credited) << credit.code;
  EXPECT_TRUE(Await(std::move(show)));
  // The wall reports no money to the game; the money read on regaining the
  // focus that the closed wall gives back brings it.
  auto money = [] { return ZorbelSupport::GetUser()->Money(); };
  EXPECT_TRUE(driver->RunUntil([&] { return money() == FirstOfferDiamonds(); }, 10.0)) << money();

  // The same callback delivered again is told apart and grants nothing.
  auto replay = Answered(CurrencyCallbacks::Resend(CurrencyCallbacks::LastSent()));
  EXPECT_EQ(replay.state, DeliveryState::Refused);
  EXPECT_EQ(replay.httpStatus, 409);
  EXPECT_EQ(replay.code, "DUPLICATE_TRANSACTION");
  ASSERT_TRUE(Await(ZorbelSupport::RefreshUserAsync()).has_value());
  EXPECT_EQ(ZorbelSupport::GetUser()->Money(), FirstOfferDiamonds());
}

INSTANTIATE_TEST_SUITE_P(BothWalls, OfferWallCreditTest, ::testing::Values(Wall::Placement, Wall::Board),
                         [](const auto& info) { return info.param == Wall::Placement ? "PlacementWall" : "OfferBoard"; });

}  // namespace
