// Native ads (the designer-placed view and the adapter's own picture) and the ads-visibility switch.
#include "sdk/GoogleAdMob/ZorbelAdmobNativeAd.h"

#include <nlohmann/json.hpp>

#include "engine/Scene/Entity.h"
#include "engine/Scene/World.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/Scene/Templates.h"
#include "engine/UI/UiComponents.h"
#include "engine/UI/UiImage.h"
#include "engine/UI/UiTree.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "sdk/GoogleAdMob/AdsComponentBase.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/Modules/ShowHideAds.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using Zorbel::SDK::Ads::GoogleAdsMob::ZorbelAdModAd;
using nlohmann::json;
using platform::AdNetwork;

namespace {

class NativeAdTest : public sdktest::SdkFixture {
 protected:
  // Creates the ad adapter but does not log in, so tests can look at the state before an account
  // exists.
  void SetUp() override {
    SdkFixture::SetUp();
    ZorbelAdModAd::InitializeOnLoad();
  }
  // The added frame gives components a chance to notice the new account before the test goes on.
  void LogInWith(const json& extra) {
    LogInScripted(extra);
    driver->Step();
  }
  // A view as a designer lays it out: the panel with its picture and texts under the component's object.
  ZorbelAdmobNativeAd& MakeView() {
    // The description names component types as strings, so the UI types must be registered before
    // Build can create them.
    engine::RegisterUiComponents();
    auto child = [](const char* name, const char* type) {
      // json::array is spelled out because a bare brace list of string-keyed pairs would turn into
      // an object instead of a list.
      return json{{"name", name}, {"components", json::array({{{"type", type}}})}};
    };
    // The component's fields are given as paths from its own object, so "Panel/Icon" is the Icon
    // child of the Panel child. Renaming a child means changing its path too.
    json description = {
        {"name", "NativeView"},
        {"components",
         json::array({{{"type", "ZorbelAdmobNativeAd"},
                       {"adNativePanel", "Panel"},
                       {"adIcon", "Panel/Icon"},
                       {"adChoices", "Panel/Choices"},
                       {"adHeadline", "Panel/Headline"},
                       {"adCallToAction", "Panel/CallToAction"},
                       {"adAdvertiser", "Panel/Advertiser"},
                       {"adBody", "Panel/Body"}}})},
        {"children",
         json::array({{{"name", "Panel"},
                       {"children", json::array({child("Icon", "Image"), child("Choices", "Image"),
                                                 child("Headline", "Label"), child("CallToAction", "Label"),
                                                 child("Advertiser", "Label"), child("Body", "Label")})}}})}};
    // The reference points into the built entity and is valid only while that entity lives.
    return *engine::Templates::Build(description).GetComponent<ZorbelAdmobNativeAd>();
  }
};

TEST_F(NativeAdTest, TheViewTakesTheAccountsUnitAndFillsThePanelFromTheLastLoadedAd) {
  // Built before log-in on purpose: the panel must stay hidden and the unit must be the network's
  // test unit until an account supplies its own.
  auto& view = MakeView();
  driver->Step();
  auto* panel = view.adNativePanel.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->ActiveSelf());
  const std::string testUnit = AdNetwork::TestUnitId(platform::AdFormat::Native);
  EXPECT_EQ(view.nativeId, testUnit);

  LogInWith({{"adMob", {{"nativeId", "u-native"}}}, {"adsId", "ads-1"}});
  // The view picks up the account's unit in a later frame, so the test polls for it.
  ASSERT_TRUE(driver->RunUntil([&] { return view.nativeId == "u-native"; }, 5.0));

  // Two requests in quick succession: the second ad to load is the one shown, filled once.
  view.RequestNativeAd();
  view.RequestNativeAd();
  // An active panel with nativeAdLoaded false means that a loaded ad has been taken over into the
  // views; either condition alone would not show that.
  ASSERT_TRUE(driver->RunUntil([&] { return panel->ActiveSelf() && !view.nativeAdLoaded; }, 5.0));
  driver->Step(2);
  // Looks the child up from the panel and dereferences the result directly, so it works only for
  // children that carry a Label.
  auto label = [&](const char* name) {
    return engine::detail::FindByPath(*panel, name)->GetComponent<engine::Label>()->Text();
  };
  ASSERT_NE(view.nativeAd, nullptr);
  EXPECT_EQ(label("Headline"), view.nativeAd->headline);
  EXPECT_EQ(label("CallToAction"), view.nativeAd->callToAction);
  EXPECT_EQ(label("Advertiser"), view.nativeAd->advertiser);
  // Two empty texts would also be equal, so this makes sure that the comparisons above had
  // something to compare.
  EXPECT_FALSE(view.nativeAd->headline.empty());
  EXPECT_EQ(engine::detail::FindByPath(*panel, "Icon")->GetComponent<engine::UiImage>()->SpriteName(), view.nativeAd->image);
  // The AdChoices mark is the one the network sent with the ad.
  EXPECT_EQ(engine::detail::FindByPath(*panel, "Choices")->GetComponent<engine::UiImage>()->SpriteName(),
            view.nativeAd->adChoicesLogo);
  EXPECT_FALSE(view.nativeAd->adChoicesLogo.empty());
  // Each of the five views is registered with the ad, so the network counts its impression and taps.
  using platform::NativeAsset;
  const std::pair<NativeAsset, const char*> registered[] = {{NativeAsset::Icon, "Icon"},
                                                            {NativeAsset::AdChoicesLogo, "Choices"},
                                                            {NativeAsset::Headline, "Headline"},
                                                            {NativeAsset::CallToAction, "CallToAction"},
                                                            {NativeAsset::Advertiser, "Advertiser"}};
  // The path is added to the failure message, since the loop would otherwise not tell which asset
  // failed.
  for (const auto& [asset, path] : registered) {
    EXPECT_EQ(view.nativeAd->RegisteredView(asset), engine::detail::FindByPath(*panel, path)) << path;
  }
  EXPECT_TRUE(view.nativeAd->ImpressionRecorded());
  std::size_t nativeLoads = 0;
  // The whole condition is evaluated before the addition and counts as 0 or 1. Filtering by unit
  // leaves out loads made for the test unit.
  for (const auto& load : AdNetwork::SeenLoads()) nativeLoads += load.format == platform::AdFormat::Native && load.unitId == "u-native";
  EXPECT_EQ(nativeLoads, 2u);
}

TEST_F(NativeAdTest, TheAdaptersOwnRequestFillsOnePicture) {
  LogInWith({{"adMob", {{"nativeId", "u-native"}}}, {"adsId", "ads-1"}});
  // The picture starts without a sprite, and the wait below uses that: a non-empty name means the
  // ad has arrived.
  auto& picture = engine::World::Get().CreateEntity("Picture").AddComponent<engine::UiImage>();
  ZorbelSupport::RequestNativeAd(&picture);
  ASSERT_TRUE(driver->RunUntil([&] { return !picture.SpriteName().empty(); }, 5.0));
  ASSERT_NE(ZorbelAdModAd::Instance()->nativeAd, nullptr);
  EXPECT_EQ(picture.SpriteName(), ZorbelAdModAd::Instance()->nativeAd->image);
  // Registration expects the entity that owns the image, not the image component.
  EXPECT_EQ(ZorbelAdModAd::Instance()->nativeAd->RegisteredView(platform::NativeAsset::Icon), &picture.GetEntity());
}

TEST_F(NativeAdTest, ShowHideAdsKeepsItsObjectOnlyForAccountsWithAdKeys) {
  // What decides is whether a record is present, not what it holds: an empty AdMob object keeps
  // the object shown, while an ironSource record or an ads id alone does not need or replace any
  // AdMob ids.
  struct Case {
    const char* name;
    json account;
    bool shown;
  } cases[] = {
      {"no ad keys", {{"adsId", "a"}}, false},
      {"an AdMob record", {{"adMob", json::object()}}, true},
      {"an ironSource record only", {{"ironSource", {{"appId", "x"}}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an engine without an account, so the base fixture is taken down and set up
    // again. The base versions are called by name, which leaves the ad adapter out. The last SetUp
    // is matched by the fixture's own TearDown.
    sdktest::SdkFixture::TearDown();
    sdktest::SdkFixture::SetUp();
    auto& object = engine::World::Get().CreateEntity("AdsOnly");
    object.AddComponent<ShowHideAds>();
    // Ten frames without an account show that the component waits and does not take a missing
    // account for one without ads.
    driver->Step(10);
    EXPECT_TRUE(object.ActiveSelf()) << "no account yet: it waits";
    LogInWith(c.account);
    driver->Step(2);
    EXPECT_EQ(object.ActiveSelf(), c.shown);
  }
}

// Needs no fixture, because the component is used without an engine. Initialize must not throw,
// while the other three calls must throw std::logic_error or a type derived from it.
TEST(AdsComponentBase, TheBannerComponentIsNotImplemented) {
  BannerAdComponent banner;
  banner.Initialize("unit");
  EXPECT_THROW(banner.LoadAd(), std::logic_error);
  EXPECT_THROW(banner.ShowAd("p"), std::logic_error);
  EXPECT_THROW(banner.DestroyAd(), std::logic_error);
}

}  // namespace
