#include <nlohmann/json.hpp>
#include <string>

#include "engine/Core/Log.h"
#include "engine/Scene/World.h"
#include "sdk/Ads/ZorbelAdsNull.h"
#include "sdk/GoogleAdMob/ZorbelAdmobNativeAd.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "sdk/TestScreens/TestAdsMode.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using namespace Zorbel::SDK::Ads::GoogleAdsMob;

namespace {

// An ad object whose rewarded videos fail.
class FailingVideos : public ZorbelAdsNull {
 public:
  engine::Task<Result> ShowVideoRewardAsync(Position, std::string, std::string) override {
    co_return ZorbelResutlAds::CreateResultFail();
  }
};

class TestAdsModeTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    screen = &engine::World::Get().CreateEntity("TestAdsMode").AddComponent<TestAdsMode>();
    driver->Step();
  }
  void LogIn() {
    UseOfflineFakeServer();
    ASSERT_TRUE(Await(ZorbelSupport::LoginAsync()).isSuccess);
  }
  void Settle() { driver->Step(10); }
  TestAdsMode* screen = nullptr;
};

TEST_F(TestAdsModeTest, WithoutAnAccountTheAccountOperationsSayNoUser) {
  screen->ShowUser();
  EXPECT_TRUE(engine::Log::Contains("No user"));
  engine::Log::Clear();
  screen->SetData();
  screen->GetData();
  EXPECT_FALSE(engine::Log::Contains("Save Data Success"));
  EXPECT_TRUE(engine::Log::Contains("No user"));
}

TEST_F(TestAdsModeTest, TheNullAdObjectAnswersWithoutTheBackEnd) {
  screen->ShowInterstitial();
  screen->ShowVideo();
  Settle();
  EXPECT_TRUE(engine::Log::Contains("ShowInterstitial success"));
  EXPECT_TRUE(screen->AdResult().isSuccess);
  EXPECT_TRUE(seen.empty());
}

TEST_F(TestAdsModeTest, AFailedVideoKeepsTheEarlierResult) {
  screen->ShowVideo();
  Settle();
  ASSERT_TRUE(screen->AdResult().isSuccess);
  FailingVideos failing;
  ZorbelSupport::SetAds(&failing);
  screen->ShowVideo();
  Settle();
  EXPECT_TRUE(engine::Log::Contains("Không có phần thưởng"));
  EXPECT_TRUE(screen->AdResult().isSuccess);
  // Nothing to claim: no flow fills a reward, and the screen stays.
  screen->ReceivedReward();
  EXPECT_TRUE(engine::Log::Contains("No reward to claim"));
}

TEST_F(TestAdsModeTest, SetDataIsLocalAndNeedsNoBackEnd) {
  LogIn();
  UseUnreachableBackend();
  screen->SetData();
  EXPECT_TRUE(engine::Log::Contains("Save Data Success"));
  EXPECT_EQ(ZorbelLoginSupport::User()->GetData(), "mmmmmmmmmm");
}

TEST_F(TestAdsModeTest, ShowTokenNeverWritesTheToken) {
  const std::string token = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJlLXNlY3JldA";
  screen->ShowToken();
  ZorbelHttpSupport::SetToken(token);
  screen->ShowToken();
  ASSERT_TRUE(engine::Log::Contains("No bearer token is held"));
  ASSERT_TRUE(engine::Log::Contains("A bearer token is held"));
  for (auto& line : engine::Log::Lines()) {
    for (std::size_t at = 0; at + 8 <= token.size(); at += 4) {
      EXPECT_EQ(line.text.find(token.substr(at, 8)), std::string::npos) << line.text;
    }
  }
}

TEST_F(TestAdsModeTest, APressWhileTheLoginRunsStartsNoSecondLogin) {
  UseOfflineFakeServer();
  screen->Login();
  screen->Login();
  EXPECT_TRUE(screen->IsRunning("Login"));
  Settle();
  EXPECT_FALSE(screen->IsRunning("Login"));
  EXPECT_EQ(SeenAt("/api/v1/user/login").size(), 1u);
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Info) > 0, true);
  EXPECT_TRUE(engine::Log::Contains("Đăng nhập thành công"));
  EXPECT_TRUE(engine::Log::Contains("Login is still running"));
  // Once it has ended, a press logs in again.
  screen->Login();
  Settle();
  EXPECT_EQ(SeenAt("/api/v1/user/login").size(), 2u);
}

// Without a view the button only says so; with one it loads a native ad into it.
TEST_F(TestAdsModeTest, ShowNativeAdLoadsIntoItsViewAndBearsNone) {
  screen->ShowNativeAd();
  EXPECT_TRUE(engine::Log::Contains("No native ad view is set on this screen"));
  auto& view = engine::World::Get().CreateEntity("NativeView").AddComponent<ZorbelAdmobNativeAd>();
  screen->zorbelAdmobNative = engine::MakeRef(&view);
  driver->Step();
  screen->ShowNativeAd();
  ASSERT_TRUE(driver->RunUntil([&] { return view.nativeAd != nullptr; }, 5.0));
  EXPECT_TRUE(engine::Log::Contains("Native ad loaded"));
}

TEST_F(TestAdsModeTest, DataManagerWritesWideCoinsInFull) {
  DataManager data{.name = "ann", .coin = 9876543210123LL, .exp = -5, .level = 7};
  EXPECT_EQ(data.ToString(), "name = ann, coin = 9876543210123, exp = -5, level = 7");
}

}  // namespace
