/*
 * Drives the SDK through its static façade and checks what it answers in states a game can meet:
 * no account, no ad adapter, no HTTP component, a new engine, a start-up hook run twice. The
 * façade forwards to parts that may be absent, so the tests withhold or remove a part and look at
 * the returned value, the log and the recorded requests. Frames are stepped where work finishes
 * later than the call that starts it.
 */
#include "sdk/Modules/ZorbelSupport.h"

#include "engine/App/Engine.h"
#include "engine/Core/Log.h"
#include "sdk/Ads/AdsRewardCountDownPopup.h"
#include "sdk/Ads/ZorbelAdsNull.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Tapjoy/ZorbelSupportTapjoy.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/UI/DebugConsole.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

class ZorbelSupportTest : public sdktest::SdkFixture {
 protected:
  void LogIn(json extra) { LogInScripted(extra); }
};

TEST_F(ZorbelSupportTest, AccountQueriesAnswerWithoutAnAccount) {
  EXPECT_EQ(ZorbelSupport::GetUser(), nullptr);
  // Without an account the answer is 0, whereas an account that lacks the cooldown answers -1, as
  // the next test shows.
  EXPECT_EQ(ZorbelSupport::GetAdCountDownInfo("gameplayCD"), 0);
  EXPECT_FALSE(ZorbelSupport::IsHasTapJoy());
  EXPECT_FALSE(ZorbelSupport::IsHasAds());
  EXPECT_TRUE(ZorbelSupport::IsInternetConnected());
}

TEST_F(ZorbelSupportTest, CooldownsAndKeyBlocksOfTheAccount) {
  // Cooldowns are keyed by name, underscore and package id: asking for gameplayCD finds
  // gameplayCD_com.woodspin.test and gives 42. The 7 belongs to another package and is not used.
  LogIn({{"adsCountdown", {{"gameplayCD_com.woodspin.test", 42}, {"gameplayCD_other.game", 7}}}});
  EXPECT_EQ(ZorbelSupport::GetAdCountDownInfo("gameplayCD"), 42);
  EXPECT_EQ(ZorbelSupport::GetAdCountDownInfo("levelUpCD"), -1);
  EXPECT_FALSE(ZorbelSupport::IsHasTapJoy());
  EXPECT_FALSE(ZorbelSupport::IsHasAds());
  // The empty adMob object is enough, since the presence of the block decides and not what it
  // holds.
  LogIn({{"tapJoy", {{"key", "t"}}}, {"adMob", json::object()}});
  EXPECT_TRUE(ZorbelSupport::IsHasTapJoy());
  EXPECT_TRUE(ZorbelSupport::IsHasAds());
}

TEST_F(ZorbelSupportTest, BeforeTheAdapterExistsAdsSucceedAtOnceWithoutRequests) {
  // Success here does not mean that an advertisement was shown, as none is available; a caller
  // waiting on the result simply goes on at once.
  auto reward = Await(ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal, "gameplayCD", ""));
  EXPECT_TRUE(reward.isSuccess);
  EXPECT_TRUE(Await(ZorbelSupport::ShowInterstitialAdAsync("")));
  EXPECT_FALSE(ZorbelSupport::IsRewardedVideoAvailable());
  EXPECT_TRUE(seen.empty());

  int shown = 0;
  // Kept in a variable because the same callback has to be handed over again to be removed.
  IZorbelAds::Action onShow([&] { ++shown; });
  ZorbelSupport::RegisterORewardInterstitialAdEvent(onShow, {}, {}, {});
  // The first parentheses fetch the event and the second raise it. It is raised again after
  // removal, so a count of 1 proves both the registering and the removal.
  ZorbelSupport::Ads().OnShowPopUpReadyToZorbel()();
  ZorbelSupport::UnRegisterORewardInterstitialAdEvent(onShow, {}, {}, {});
  ZorbelSupport::Ads().OnShowPopUpReadyToZorbel()();
  EXPECT_EQ(shown, 1);
}

TEST_F(ZorbelSupportTest, RegainingFocusRereadsTheMoneyOnlyWithAnAccount) {
  driver->GetEngine().SetFocus(true);
  driver->Step(3);
  EXPECT_TRUE(seen.empty());

  LogIn({{"money", 5}});
  ScriptText("/api/v1/user/money", R"({"isSuccess": true, "data": 12})");
  driver->GetEngine().SetFocus(false);
  driver->Step(3);
  EXPECT_TRUE(SeenAt("/api/v1/user/money").empty());
  // Each report of focus starts its own read, even with no loss of focus between them, hence two
  // requests below.
  driver->GetEngine().SetFocus(true);
  driver->GetEngine().SetFocus(true);
  driver->Step(3);
  EXPECT_EQ(SeenAt("/api/v1/user/money").size(), 2u);
  EXPECT_EQ(ZorbelSupport::GetUser()->Money(), 12);
}

TEST_F(ZorbelSupportTest, AFailedMoneyReadOnFocusIsLoggedAndLeavesTheAccountUsable) {
  LogIn({{"money", 5}});
  // A money read wants a bare number as data, so this object makes it fail.
  ScriptText("/api/v1/user/money", R"({"isSuccess": true, "data": {"money": 12}})");
  // Discards what the log-in wrote, so the error counted below belongs to the money read.
  engine::Log::Clear();
  driver->GetEngine().SetFocus(true);
  driver->Step(3);
  EXPECT_GE(engine::Log::CountAt(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(engine::Log::Contains("Unreadable reply"));
  auto* user = ZorbelSupport::GetUser();
  EXPECT_EQ(user->Money(), 5);
  // This reply names no money figure, so the spend is worked out locally: 5 - 5 = 0.
  ScriptText("/api/v1/user/money", sdktest::Envelope(json::object()));
  EXPECT_TRUE(Await(user->UseMoneyAsync(5)).isSuccess);
  EXPECT_EQ(user->Money(), 0);
}

// The façade reports failure as a result: without the part a member forwards
// to, it logs, answers its failure value and throws nothing.
TEST_F(ZorbelSupportTest, NoMemberThrowsAcrossTheFacadeWithoutItsTarget) {
  LogIn({{"fyber", {{"appId", "f"}}}});
  // No offer-wall or ad adapter exists; the null ad object has no app-open advertisement.
  EXPECT_NO_THROW(ZorbelSupport::InitTapJoy());
  EXPECT_FALSE(Await(ZorbelSupport::ShowTapJoyAsync()));
  EXPECT_FALSE(Await(ZorbelSupport::fyberOfferWall.ShowAsync()));
  EXPECT_NO_THROW(ZorbelSupport::RequestNativeAd(nullptr));
  EXPECT_NO_THROW(ZorbelSupport::ShowOpenAppAd());
  // Nor the HTTP component.
  engine::World::Get().Destroy(ZorbelHttpSupport::Instance()->GetEntity());
  // Frames have to run before the component is gone; the assertion below confirms it before the
  // calls that need it absent.
  driver->Step(2);
  ASSERT_EQ(ZorbelHttpSupport::Instance(), nullptr);
  EXPECT_FALSE(ZorbelSupport::IsInternetConnected());
  EXPECT_NO_THROW(ZorbelSupport::SetOnInternetConnected([] {}));
  EXPECT_FALSE(ZorbelSupport::onInternetDisconnected());
  EXPECT_FALSE(Await(ZorbelSupport::RefreshUserAsync())->isSuccess);
  EXPECT_GE(engine::Log::CountAt(engine::LogLevel::Error), 6u);
}

// A new engine is a new run of the SDK: nothing of the last one's state carries over.
TEST_F(ZorbelSupportTest, ANewEngineStartsTheSdkAfresh) {
  // The steps up to the new run move state away from its starting values, since a reset could not
  // otherwise be told from state that never changed.
  LogIn({{"adMob", json::object()}});
  GoogleAdsMob::ZorbelAdModAd::InitializeOnLoad();
  ZorbelSupport::SetIdleOfferHold([] { return true; });
  JwtUtility::SetUtcClock([] { return std::int64_t{1}; });
  Tabjoy::ZorbelSupportTapjoy::TapJopyOnConnectSuccess = [] {};
  AdsRewardCountDownPopup::isShowing = true;
  ASSERT_TRUE(ZorbelSupport::IsLoggeds());
  ASSERT_FALSE(ZorbelHttpSupport::Token().empty());
  // Shows that the real adapter has taken the null object's place, so finding the null object
  // again later proves a reset.
  ASSERT_EQ(&ZorbelSupport::Ads(), static_cast<IZorbelAds*>(GoogleAdsMob::ZorbelAdModAd::Instance()));

  NewRun();
  EXPECT_EQ(ZorbelSupport::GetUser(), nullptr);
  EXPECT_FALSE(ZorbelSupport::IsLoggeds());
  EXPECT_EQ(ZorbelLoginSupport::adMode, AdMode::IronSource);
  EXPECT_EQ(ZorbelHttpSupport::Token(), "");
  EXPECT_EQ(GoogleAdsMob::ZorbelAdModAd::Instance(), nullptr);
  EXPECT_NE(dynamic_cast<ZorbelAdsNull*>(&ZorbelSupport::Ads()), nullptr);
  // The star reaches the stored callable, which converts to false when empty.
  EXPECT_FALSE(*GoogleAdsMob::ZorbelAdModAd::idleOfferHold);
  // Fails if the clock fixed at 1 above is still in use.
  EXPECT_GT(JwtUtility::UtcNowSeconds(), 1'700'000'000);
  EXPECT_FALSE(*Tabjoy::ZorbelSupportTapjoy::TapJopyOnConnectSuccess);
  EXPECT_FALSE(AdsRewardCountDownPopup::isShowing);
  // The new run logs in as the first did.
  LogIn(json::object());
  EXPECT_TRUE(ZorbelSupport::IsLoggeds());
  // The recorded requests span both runs, so this is one log-in from each.
  EXPECT_EQ(SeenAt("/api/v1/user/login").size(), 2u);
}

TEST_F(ZorbelSupportTest, StartUpHookCreatesThePluginAndTheConsoleOnlyInDebugMode) {
  // The fixture already ran the hook once with debug mode off.
  auto& world = engine::World::Get();
  ASSERT_NE(ZorbelCore::Instance(), nullptr);
  EXPECT_TRUE(world.IsPersistent(ZorbelCore::Instance()->GetEntity()));
  EXPECT_EQ(world.FindObjectOfType<engine::DebugConsole>(), nullptr);

  SetConfig("isDebugMode", true);
  // The scene exists just to be loaded, because loading a scene is what runs the registered hooks.
  engine::SceneManager::Register("Empty", [] {});
  ZorbelSupport::RegisterLoadHooks();
  engine::SceneManager::LoadSceneNow("Empty");
  EXPECT_NE(world.FindObjectOfType<engine::DebugConsole>(), nullptr);
  // The hook bears being run again: still one plug-in object, and one console for both hooks.
  EXPECT_EQ(world.FindObjectsOfType<ZorbelCore>().size(), 1u);
  // Inactive objects are searched too, so a second console that was merely switched off would be
  // counted.
  EXPECT_EQ(world.FindObjectsOfType<engine::DebugConsole>(engine::FindMode::IncludeInactive).size(), 1u);
}

}  // namespace
