// The developer scene as a developer opens it: in debug mode, as the program's first scene.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/UI/DebugConsole.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiImage.h"
#include "engine/UI/UiSystem.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "platform/OfferBoard/OfferBoard.h"
#include "platform/PlacementWall/PlacementWall.h"
#include "sdk/Analytics/ZorbelFireBaseInit.h"
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/GoogleAdMob/ZorbelAdmobNativeAd.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Tapjoy/ZorbelSupportTapjoy.h"
#include "sdk/TestScreens/SdkTestScene.h"
#include "sdk/TestScreens/TestAdsMode.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

class SdkTestSceneTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    SetConfig("isDebugMode", true);
    if (!driver->GetEngine().GetSystem<engine::UiSystem>()) driver->GetEngine().AddSystem<engine::UiSystem>();
  }
  // As the program does with --scene SdkTestScene: the SDK's hooks, then the scene first.
  void OpenFirst() {
    ZorbelSupport::RegisterLoadHooks();
    ASSERT_TRUE(TestScreens::RegisterSdkTestScene("HomeScene"));
    engine::SceneManager::LoadSceneNow(TestScreens::SdkTestSceneName);
    driver->Step(3);
  }
  template <class T>
  static std::size_t Count() {
    return engine::World::Get().FindObjectsOfType<T>(engine::FindMode::IncludeInactive).size();
  }
  static std::pair<engine::Vec2, engine::Vec2> ScreenRect(engine::Entity& entity) {
    auto corners = entity.GetComponent<engine::RectTransform>()->WorldCorners();
    auto a = engine::CanvasSpaceToScreen(corners[1]), b = engine::CanvasSpaceToScreen(corners[3]);
    return {a, b};  // top left, bottom right
  }
};

TEST_F(SdkTestSceneTest, OpenedFirstItMakesEachSdkObjectOnceAndConnectsBothOfferWalls) {
  OpenFirst();
  EXPECT_EQ(Count<ZorbelCore>(), 1u);
  EXPECT_EQ(Count<ZorbelFireBaseInit>(), 1u);
  EXPECT_EQ(Count<GoogleAdsMob::ZorbelAdModAd>(), 1u);
  EXPECT_EQ(Count<Fyber::ZorbelFyberInit>(), 1u);
  EXPECT_EQ(Count<Tabjoy::ZorbelSupportTapjoy>(), 1u);
  EXPECT_EQ(Count<engine::DebugConsole>(), 1u);
  EXPECT_FALSE(engine::Log::Contains("a debug console is already open"));

  LogInScripted({{"adMob", json::object()}, {"adsId", "ads-1"}, {"gamePackageId", "com.woodspin.test"},
                 {"tapJoy", {{"key", "tj-key"}}}, {"fyber", {{"appId", "fy-app"}}}});
  ASSERT_TRUE(driver->RunUntil([] { return platform::PlacementWall::IsConnected() && platform::OfferBoard::IsStarted(); }, 10.0))
      << "the offer walls were never connected";
  driver->RunFor(2.0);
  std::size_t initialised = 0;
  for (auto& line : engine::Log::Lines()) initialised += line.text == "Ads Initialised !!";
  EXPECT_EQ(initialised, 1u);
}

// Its two banners, at the top (ShowBanner) and at the bottom (the sequence's banner check), leave BACK free.
TEST_F(SdkTestSceneTest, BannersLeaveTheBackButtonFree) {
  OpenFirst();
  auto* back = engine::World::Get().Find("Toggle");
  ASSERT_NE(back, nullptr);
  for (auto position : {ZorbelBannerPosition::TOP, ZorbelBannerPosition::BOTTOM}) {
    SCOPED_TRACE(static_cast<int>(position));
    ZorbelSupport::ShowBanner(position, "Banner");
    ASSERT_TRUE(driver->RunUntil(
        [] {
          const auto& banners = platform::AdNetwork::Banners();
          return banners.size() == 1 && banners.front()->IsVisible();
        },
        5.0));
    driver->Step(2);
    auto banner = platform::AdNetwork::BannerRect();
    ASSERT_TRUE(banner.has_value());
    auto [topLeft, bottomRight] = ScreenRect(*back);
    const bool apart = bottomRight.x <= banner->first.x || topLeft.x >= banner->second.x || bottomRight.y <= banner->first.y ||
                       topLeft.y >= banner->second.y;
    EXPECT_TRUE(apart) << "BACK " << topLeft.x << "," << topLeft.y << " - " << bottomRight.x << "," << bottomRight.y << " banner "
                       << banner->first.x << "," << banner->first.y << " - " << banner->second.x << "," << banner->second.y;
  }
}

// The native-ad button loads into the scene's own view, which shows the ad with the network's AdChoices mark.
TEST_F(SdkTestSceneTest, TheNativeAdButtonFillsTheScenesView) {
  OpenFirst();
  auto* screen = engine::World::Get().FindObjectOfType<GoogleAdsMob::TestAdsMode>();
  ASSERT_NE(screen, nullptr);
  auto* view = screen->zorbelAdmobNative.Get();
  ASSERT_NE(view, nullptr);
  auto* panel = view->adNativePanel.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->ActiveSelf());
  screen->ShowNativeAd();
  ASSERT_TRUE(driver->RunUntil([&] { return panel->ActiveInHierarchy() && !view->nativeAdLoaded; }, 5.0));
  driver->Step();
  ASSERT_NE(view->nativeAd, nullptr);
  EXPECT_EQ(view->adChoices.Get()->SpriteName(), view->nativeAd->adChoicesLogo);
  EXPECT_EQ(view->adIcon.Get()->SpriteName(), view->nativeAd->image);
  EXPECT_TRUE(view->nativeAd->ImpressionRecorded());
}

// A debug run keeps its data beside the player's unless a folder is given; other runs use the player's.
TEST_F(SdkTestSceneTest, ADebugRunKeepsItsDataApartFromThePlayers) {
  auto& settings = engine::Settings::Current();
  const auto given = settings.Get<std::string>("dataFolder", "");
  const char* previous = std::getenv("XDG_DATA_HOME");
  const std::string saved = previous ? previous : "";
  setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
  struct Case {
    const char* what;
    bool debug;
    std::string dataFolder;
    std::filesystem::path expected;
  } cases[] = {
      {"debug mode, no folder given", true, "", folder / "xdg" / "woodspin-developer"},
      {"debug mode, a folder given", true, (folder / "mine").string(), folder / "mine"},
      {"no debug mode", false, "", folder / "xdg" / "woodspin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetConfig("isDebugMode", c.debug);
    settings.Set("dataFolder", c.dataFolder);
    TestScreens::UseDeveloperDataFolder();
    EXPECT_EQ(engine::DataFolder(), c.expected);
  }
  settings.Set("dataFolder", given);
  if (previous) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
