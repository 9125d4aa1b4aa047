#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Scene/World.h"
#include "platform/OfferBoard/OfferBoard.h"
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Tapjoy/ZorbelSupportTapjoy.h"
#include "sdk/TestScreens/ZorbelFyberTest.h"
#include "sdk/TestScreens/ZorbelTapjoyTest.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using Zorbel::SDK::Ads::Fyber::ZorbelFyberInit;
using Zorbel::SDK::Ads::Tabjoy::ZorbelTapjoyTest;
using nlohmann::json;

namespace {

class OfferWallScreensTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    ZorbelFyberInit::InitializeOnLoad();
    Tabjoy::ZorbelSupportTapjoy::InitializeOnLoad();
    driver->Step();
  }
  void ScriptLogin(const json& extra) {
    const auto token = "header.payload.signature";
    json data = {{"accessToken", token}, {"id", "acc"}, {"adsCountdown", json::object()}, {"adsId", "ads-7"}};
    data.update(extra);
    ScriptText("/api/v1/user/login", sdktest::Envelope(data, true, "LOGIN_SUCCESS", ""));
    Script("/api/v1/user", [](const json&) { return sdktest::Envelope(json::object()); });
  }
};

// The Fyber screen logs in by itself; its result line appears only once the
// wall's task has ended, "True" after the wall was shown and closed.
TEST_F(OfferWallScreensTest, FyberScreenLogsInWhenItStartsAndReportsTheWall) {
  ScriptLogin({{"fyber", {{"appId", "fy-app"}}}, {"gamePackageId", "com.woodspin.test"}});
  auto& screen = engine::World::Get().CreateEntity("ZorbelFyberTest").AddComponent<ZorbelFyberTest>();
  ASSERT_TRUE(driver->RunUntil([] { return ZorbelSupport::IsLoggeds(); }, 5.0));
  EXPECT_EQ(SeenAt("/api/v1/user/login").size(), 1u);
  ZorbelFyberInit::Instance()->Init();
  ASSERT_TRUE(driver->RunUntil([] { return platform::OfferBoard::IsStarted(); }, 5.0));

  screen.Show();
  screen.Show();  // a second press while the wall is up shows nothing more
  EXPECT_FALSE(engine::Log::Contains("Show result: "));
  ASSERT_TRUE(driver->RunUntil([&] { return !screen.IsRunning(); }, 60.0));
  EXPECT_TRUE(engine::Log::Contains("Show result: True"));
  EXPECT_EQ(platform::OfferBoard::ShowCount(), 1);
}

TEST_F(OfferWallScreensTest, WithoutAnOfferWallKeyBothScreensReportFailure) {
  ScriptLogin(json::object());
  auto& fyber = engine::World::Get().CreateEntity("ZorbelFyberTest").AddComponent<ZorbelFyberTest>();
  auto& tapjoy = engine::World::Get().CreateEntity("ZorbelTapjoyTest").AddComponent<ZorbelTapjoyTest>();
  tapjoy.Login();
  ASSERT_TRUE(driver->RunUntil([&] { return !tapjoy.IsRunning("Login"); }, 5.0));
  EXPECT_TRUE(engine::Log::Contains("Login success"));
  fyber.Show();
  tapjoy.ShowOfferWall();
  ASSERT_TRUE(driver->RunUntil([&] { return !fyber.IsRunning() && !tapjoy.IsRunning("ShowOfferWall"); }, 30.0));
  EXPECT_TRUE(engine::Log::Contains("Show result: False"));
  EXPECT_TRUE(engine::Log::Contains("ShowOfferWall failed"));
}

TEST_F(OfferWallScreensTest, TapjoyLoginReportsARefusedLogin) {
  ScriptText("/api/v1/user/login", sdktest::Envelope(nullptr, false, "LOGIN_FAILED", "refused"));
  auto& tapjoy = engine::World::Get().CreateEntity("ZorbelTapjoyTest").AddComponent<ZorbelTapjoyTest>();
  tapjoy.Login();
  ASSERT_TRUE(driver->RunUntil([&] { return !tapjoy.IsRunning("Login"); }, 30.0));
  EXPECT_TRUE(engine::Log::Contains("Login failed"));
}

}  // namespace
