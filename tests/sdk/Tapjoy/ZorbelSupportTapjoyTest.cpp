#include "sdk/Tapjoy/ZorbelSupportTapjoy.h"

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "platform/OfferWallKit/WallScreen.h"
#include "platform/PlacementWall/PlacementWall.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using Zorbel::SDK::Ads::Tabjoy::ZorbelSupportTapjoy;
using nlohmann::json;
using platform::PlacementWall;

namespace {

class ZorbelSupportTapjoyTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    ZorbelSupportTapjoy::InitializeOnLoad();
    driver->Step();
  }
  ZorbelSupportTapjoy& Adapter() { return *ZorbelSupportTapjoy::Instance(); }
  void LogIn(const json& extra = {{"tapJoy", {{"key", "tj-key"}}}, {"adsId", "ads-7"}}) {
    LogInScripted(extra);
    ASSERT_TRUE(ZorbelSupport::IsLoggeds());
  }
  void Connect() {
    LogIn();
    ZorbelSupport::InitTapJoy();
    ASSERT_TRUE(driver->RunUntil([] { return PlacementWall::IsConnected(); }, 5.0));
  }
  std::size_t Clicks() const { return SeenAt("/api/v1/user/tapjoy-click").size(); }
};

TEST_F(ZorbelSupportTapjoyTest, ConnectsAtTheFirstLookAfterALogInThatCameLate) {
  ZorbelSupport::InitTapJoy();
  driver->RunFor(3.0);
  EXPECT_EQ(PlacementWall::ConnectCount(), 0);
  LogIn();
  double loggedInAt = engine::Time::UnscaledTimeSinceStart();
  ASSERT_TRUE(driver->RunUntil([] { return PlacementWall::ConnectCount() == 1; }, 2.0));
  EXPECT_LE(engine::Time::UnscaledTimeSinceStart() - loggedInAt, 0.91 + driver->FrameSeconds());
  EXPECT_EQ(PlacementWall::ConnectedKey(), "tj-key");
  EXPECT_EQ(PlacementWall::UserId(), "ads-7");
  EXPECT_EQ(PlacementWall::UserSegment(), -1);
  driver->RunFor(3.0);
  EXPECT_EQ(PlacementWall::ConnectCount(), 1);
}

TEST_F(ZorbelSupportTapjoyTest, WallShownAndClosedReportsOneClickAndYieldsTrue) {
  Connect();
  EXPECT_TRUE(Await(ZorbelSupport::ShowTapJoyAsync()));
  EXPECT_EQ(Clicks(), 1u);
  EXPECT_EQ(PlacementWall::ShowCount(), 1);
  EXPECT_TRUE(engine::Log::Contains("Offerwall content is ready."));
  EXPECT_TRUE(engine::Log::Contains("Offerwall has been dismissed."));
  EXPECT_EQ(platform::WallScreen::Current(), nullptr);
}

TEST_F(ZorbelSupportTapjoyTest, ShowsThatCannotReachTheWallYieldFalse) {
  struct Case {
    const char* name;
    platform::PlacementWallScript script;
    std::size_t clicks;
  } cases[] = {
      {"request failure", {.requestFails = true}, 0},
      {"no content", {.noContent = true}, 1},
  };
  Connect();
  for (const Case& c : cases) {
    PlacementWall::Script(c.script);
    std::size_t before = Clicks();
    EXPECT_FALSE(Await(ZorbelSupport::ShowTapJoyAsync())) << c.name;
    driver->Step(3);  // the report is not awaited
    EXPECT_EQ(Clicks() - before, c.clicks) << c.name;
  }
  EXPECT_EQ(PlacementWall::ShowCount(), 0);
  // A request that failed left nothing behind: the next show opens the wall once.
  PlacementWall::Script({});
  EXPECT_TRUE(Await(ZorbelSupport::ShowTapJoyAsync()));
  EXPECT_EQ(PlacementWall::ShowCount(), 1);
}

TEST_F(ZorbelSupportTapjoyTest, WithoutAKeyTheWallNeverConnectsAndShowsFailAtOnce) {
  LogIn({{"adsId", "ads-7"}});
  ZorbelSupport::InitTapJoy();
  driver->RunFor(2.0);
  EXPECT_EQ(PlacementWall::ConnectCount(), 0);
  auto show = ZorbelSupport::ShowTapJoyAsync();
  ASSERT_TRUE(show.IsDone());
  EXPECT_FALSE(show.Result());
  EXPECT_TRUE(engine::Log::Contains("Tapjoy SDK must be connected before you can request content."));
  EXPECT_EQ(Clicks(), 0u);
}

TEST_F(ZorbelSupportTapjoyTest, ConnectFailureIsLoggedAsAnErrorAndRaised) {
  PlacementWall::Script({.connectFails = true});
  std::string failed;
  ZorbelSupportTapjoy::TapJopyOnConnectFailed = [&](const std::string& message) { failed = message; };
  LogIn();
  ZorbelSupport::InitTapJoy();
  driver->RunFor(2.0);
  EXPECT_FALSE(failed.empty());
  EXPECT_GE(engine::Log::CountAt(engine::LogLevel::Error), 1u);
  EXPECT_FALSE(Await(ZorbelSupport::ShowTapJoyAsync()));
}

TEST_F(ZorbelSupportTapjoyTest, ADismissalWithoutASuccessfulRequestLeavesTheShowPending) {
  Connect();
  platform::WallUser user;
  user.closes = false;
  platform::WallScreen::ScriptUser(user);
  auto show = ZorbelSupport::ShowTapJoyAsync();
  ZorbelSupportTapjoy::TapJopyOnContentDismiss();
  driver->Step(2);
  EXPECT_FALSE(show.IsDone());
  ASSERT_TRUE(driver->RunUntil([] { return platform::WallScreen::Current() != nullptr; }, 5.0));
  platform::WallScreen::Current()->Close();
  EXPECT_TRUE(Await(std::move(show)));
}

TEST_F(ZorbelSupportTapjoyTest, InstallingTwiceLeavesOneSubscriptionPerEvent) {
  Connect();
  Adapter().InstallTapJoy();
  const void* owner = &Adapter();
  EXPECT_EQ(PlacementWall::OnConnectSuccess().CountOf(owner), 1u);
  EXPECT_EQ(PlacementWall::OnConnectWarning().CountOf(owner), 1u);
  EXPECT_EQ(PlacementWall::OnConnectFailure().CountOf(owner), 1u);
  EXPECT_EQ(PlacementWall::OnRequestSuccess().CountOf(owner), 1u);
  EXPECT_EQ(PlacementWall::OnRequestFailure().CountOf(owner), 1u);
  EXPECT_EQ(PlacementWall::OnContentReady().CountOf(owner), 1u);
  EXPECT_EQ(PlacementWall::OnContentShow().CountOf(owner), 1u);
  EXPECT_EQ(PlacementWall::OnContentDismiss().CountOf(owner), 1u);
  int successes = 0;
  ZorbelSupportTapjoy::TapJopyOnConnectSuccess = [&] { ++successes; };
  driver->RunFor(1.0);  // the second connect's answer
  EXPECT_EQ(successes, 1);
}

}  // namespace
