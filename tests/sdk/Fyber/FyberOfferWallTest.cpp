#include "sdk/Fyber/Scripts/FyberOfferWall.h"

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/World.h"
#include "platform/OfferBoard/OfferBoard.h"
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using Zorbel::SDK::Ads::Fyber::ZorbelFyberInit;
using nlohmann::json;
using platform::OfferBoard;

namespace {

class FyberOfferWallTest : public sdktest::SdkFixture {
 protected:
  // The extra frame lets the newly created component begin its life before a test calls it.
  void SetUp() override {
    SdkFixture::SetUp();
    ZorbelFyberInit::InitializeOnLoad();
    driver->Step();
  }
  void LogIn(const json& extra = {{"fyber", {{"appId", "fy-app"}}}, {"adsId", "ads-7"}, {"gamePackageId", "com.woodspin.test"}}) {
    LogInScripted(extra);
    ASSERT_TRUE(ZorbelSupport::IsLoggeds());
  }
  // Log-in comes first, so the account already holds the app id when Init looks for it.
  void Start() {
    LogIn();
    ZorbelFyberInit::Instance()->Init();
    ASSERT_TRUE(driver->RunUntil([] { return OfferBoard::IsStarted(); }, 5.0));
  }
  std::size_t Clicks() const { return SeenAt("/api/v1/user/fyber-click").size(); }
};

TEST_F(FyberOfferWallTest, StartsAtTheFirstLookAfterALogInThatCameLate) {
  ZorbelFyberInit::Instance()->Init();
  // Several looks pass without an account and must neither start the board nor end the waiting.
  driver->RunFor(3.0);
  EXPECT_EQ(OfferBoard::StartCount(), 0);
  LogIn();
  double loggedInAt = engine::Time::UnscaledTimeSinceStart();
  ASSERT_TRUE(driver->RunUntil([] { return OfferBoard::StartCount() == 1; }, 2.0));
  // Unscaled time is measured from the finished log-in. One frame is added because a look can only
  // happen on a frame.
  EXPECT_LE(engine::Time::UnscaledTimeSinceStart() - loggedInAt, 0.91 + driver->FrameSeconds());
  EXPECT_EQ(OfferBoard::AppId(), "fy-app");
  EXPECT_EQ(OfferBoard::UserId(), "ads-7");
  EXPECT_TRUE(ZorbelSupport::fyberOfferWall.isHas());
}

TEST_F(FyberOfferWallTest, ShownThenClosedReportsOneClickAndYieldsTrue) {
  Start();
  EXPECT_TRUE(Await(ZorbelSupport::fyberOfferWall.ShowAsync()));
  EXPECT_EQ(Clicks(), 1u);
  EXPECT_EQ(OfferBoard::ShowCount(), 1);
  const auto& options = OfferBoard::LastShowOptions();
  EXPECT_FALSE(options.closeOnRedirect);
  // The game's package id travels as pub0, taken from the account's gamePackageId.
  EXPECT_EQ(options.customParameters, (std::map<std::string, std::string>{{"pub0", "com.woodspin.test"}}));
  std::vector<std::string> logged;
  for (const auto& line : engine::Log::Lines()) {
    // Keeps just the wall's own lines, so other log output cannot disturb the order compared
    // below.
    if (line.text.starts_with("Show OfferWall") || line.text.starts_with("OfferWall ")) logged.push_back(line.text);
  }
  EXPECT_EQ(logged, (std::vector<std::string>{"Show OfferWall", "OfferWall Shown", "OfferWall Closed"}));
}

TEST_F(FyberOfferWallTest, FailedToShowYieldsFalseWithoutAClick) {
  Start();
  // Scripted after Start, so the board starts normally and only the show fails.
  OfferBoard::Script({.showFails = true});
  EXPECT_FALSE(Await(ZorbelSupport::fyberOfferWall.ShowAsync()));
  EXPECT_EQ(Clicks(), 0u);
  EXPECT_TRUE(engine::Log::Contains("OfferWall Failed to Show"));
  EXPECT_GE(engine::Log::CountAt(engine::LogLevel::Error), 1u);
}

TEST_F(FyberOfferWallTest, WithoutAKeyTheWallIsNeverStartedAndNotOffered) {
  EXPECT_FALSE(ZorbelSupport::fyberOfferWall.isHas());
  auto noAccount = ZorbelSupport::fyberOfferWall.ShowAsync();
  // Without an account the task is finished on return, so the result can be read without running a
  // frame.
  ASSERT_TRUE(noAccount.IsDone());
  EXPECT_FALSE(noAccount.Result());
  // This account has a user id but no Fyber record, so log-in succeeds and the missing key alone
  // keeps the wall from starting.
  LogIn({{"adsId", "ads-7"}});
  ZorbelFyberInit::Instance()->Init();
  driver->RunFor(2.0);
  EXPECT_EQ(OfferBoard::StartCount(), 0);
  EXPECT_FALSE(ZorbelSupport::fyberOfferWall.isHas());
  // A show then fails in a later frame, as the board reports it.
  EXPECT_FALSE(Await(ZorbelSupport::fyberOfferWall.ShowAsync()));
  EXPECT_EQ(Clicks(), 0u);
}

TEST_F(FyberOfferWallTest, ASecondComponentDestroysItsOwnObject) {
  auto* first = ZorbelFyberInit::Instance();
  auto& second = engine::World::Get().CreateEntity("Second");
  second.AddComponent<ZorbelFyberInit>();
  // The weak handle is taken before the frame that removes the entity; afterwards the plain
  // reference must no longer be used.
  auto ref = second.MakeRef();
  driver->Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ZorbelFyberInit::Instance(), first);
}

}  // namespace
