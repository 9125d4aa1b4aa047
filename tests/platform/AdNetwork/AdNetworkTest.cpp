/*
 * Drives the scriptable ad network through a headless engine and checks what it reports and in
 * which frame. A test sets latency, errors or the viewer's behaviour first, then loads an ad,
 * attaches handlers to its events, shows it and steps frames until the answers arrive. Nothing is
 * reported inside the call that causes it, so an expectation that follows a call directly checks
 * for silence and the later ones check for the result. Settings are shared by the whole process,
 * which is why the fixture resets them on both sides of a test. The signature and settings tests
 * need no engine and stand outside the fixture.
 */
#include "platform/AdNetwork/AdNetwork.h"

#include <gtest/gtest.h>

#include "engine/App/HeadlessDriver.h"
#include "engine/App/Input.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "engine/Scene/World.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiSystem.h"
#include "platform/AdNetwork/RewardCallbackSender.h"
#include "platform/PlatformSettings.h"

namespace {

using namespace platform;

// Owns one engine per test, because GoogleTest builds a new fixture object for each of them.
// Scripts, seen loads and the chosen viewer are set after the network is installed on that engine.
class AdNetworkTest : public ::testing::Test {
 protected:
  // Settings are cleared before the network is installed, so that a value left by another test,
  // such as a forced load failure, cannot reach this one.
  void SetUp() override {
    engine::Settings::Current() = engine::Settings();
    AdNetwork::Install(driver.GetEngine());
  }
  // The driver is a member and outlives this call, so the settings are already back at their
  // defaults when the engine is destroyed.
  void TearDown() override { engine::Settings::Current() = engine::Settings(); }

  // Turns the callback-style load into a plain call: it starts the load for the format, then steps
  // frames until the callback has filled the local pointer, for at most 5 seconds. A load that
  // fails hands over no ad, so the wait runs out, the expectation is recorded and null is
  // returned. Formats without a case of their own load as interstitials.
  std::shared_ptr<FullScreenAd> Load(AdFormat format) {
    std::shared_ptr<FullScreenAd> loaded;
    auto keep = [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { loaded = std::move(ad); };
    switch (format) {
      case AdFormat::Rewarded: AdNetwork::LoadRewarded("unit-r", {}, keep); break;
      case AdFormat::RewardedInterstitial: AdNetwork::LoadRewardedInterstitial("unit-ri", {}, keep); break;
      case AdFormat::AppOpen: AdNetwork::LoadAppOpen("unit-o", {}, keep); break;
      default: AdNetwork::LoadInterstitial("unit-i", {}, keep); break;
    }
    EXPECT_TRUE(driver.RunUntil([&] { return loaded != nullptr; }, 5.0));
    return loaded;
  }

  engine::HeadlessDriver driver;
};

TEST_F(AdNetworkTest, LoadsReportAfterTheirLatencyAndFailAsScripted) {
  // With a latency of 1.0 s, the run of 0.9 s must see no report, and the further 0.2 s brings the
  // total to 1.1 s, just past it.
  AdNetwork::SetLoadLatency(AdFormat::Interstitial, 1.0);
  AdNetwork::ScriptLoadError(AdFormat::Interstitial, AdErrorCode::NoFill);
  int reports = 0;
  std::optional<AdError> error;
  std::shared_ptr<FullScreenAd> ad;
  auto callback = [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError> e) {
    ++reports;
    ad = std::move(a);
    error = std::move(e);
  };
  AdNetwork::LoadInterstitial("unit-i", {.keywords = {"k"}}, callback);
  driver.RunFor(0.9);
  EXPECT_EQ(reports, 0);
  driver.RunFor(0.2);
  ASSERT_EQ(reports, 1);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, AdErrorCode::NoFill);

  // Both loads report within the next 1.1 s, which takes the count from 1 to 3. The callback
  // overwrites the error each time, so what remains belongs to the load that was requested last.
  AdNetwork::LoadInterstitial("unit-i", {}, callback);
  AdNetwork::LoadInterstitial("", {}, callback);
  driver.RunFor(1.1);
  ASSERT_EQ(reports, 3);
  EXPECT_EQ(error->code, AdErrorCode::InvalidRequest);  // the empty unit id, last

  // A setting fails every load of a format.
  engine::Settings::Current().Set("adNetwork.failLoads.interstitial", static_cast<int>(AdErrorCode::NetworkError));
  // Two loads rather than one show that the setting keeps working, unlike the scripted error,
  // which was given for a single load.
  for (int i = 0; i < 2; ++i) AdNetwork::LoadInterstitial("unit-i", {}, callback);
  driver.RunFor(1.1);
  ASSERT_EQ(reports, 5);
  EXPECT_EQ(ad, nullptr);
  EXPECT_EQ(error->code, AdErrorCode::NetworkError);
  // Refused requests are recorded as well: 1 scripted failure, 2 loads in the middle and 2 under
  // the setting make 5. They are kept in request order, so the first one still carries its
  // keyword.
  ASSERT_EQ(AdNetwork::SeenLoads().size(), 5u);
  EXPECT_EQ(AdNetwork::SeenLoads()[0].keywords, std::vector<std::string>{"k"});
}

TEST_F(AdNetworkTest, AShownAdReportsItsEventsInLaterFramesAndShowsOnce) {
  AdNetwork::SetViewer(ViewerAction::WatchToEnd);
  auto ad = Load(AdFormat::Interstitial);
  // The handlers append to one list, so a single comparison checks the order of the events as well
  // as their number.
  std::vector<std::string> events;
  ad->events.onOpened = [&] { events.push_back("opened"); };
  ad->events.onImpressionRecorded = [&] { events.push_back("impression"); };
  // The amount and the currency are joined without a space, so a value of 1500 micros in USD reads
  // "paid 1500USD".
  ad->events.onPaid = [&](const AdValue& v) { events.push_back("paid " + std::to_string(v.valueMicros) + v.currencyCode); };
  ad->events.onClosed = [&] { events.push_back("closed"); };
  ad->events.onFailedToShow = [&](const AdError& e) { events.push_back("failed " + std::to_string(int(e.code))); };
  ad->events.onClicked = [&] { events.push_back("clicked"); };

  ad->Show();
  EXPECT_TRUE(events.empty());  // never inside the call
  // The ad is used up as soon as it is asked to show, before the first event has arrived.
  EXPECT_FALSE(ad->CanShowAd());
  // Two frames bring the ad up before the click, which places "clicked" after the payment and
  // before the close in the expected list.
  driver.Step(2);
  AdNetwork::ClickShowing();
  ASSERT_TRUE(driver.RunUntil([&] { return !events.empty() && events.back() == "closed"; }, 10.0));
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1500USD", "clicked", "closed"}));

  // Showing the same ad again is answered through the failure event, also in a later frame. The ad
  // does not open a second time.
  ad->Show();
  driver.Step(2);
  EXPECT_EQ(events.back(), "failed " + std::to_string(int(AdErrorCode::AdReused)));
}

TEST_F(AdNetworkTest, RewardIsEarnedOnlyWhenTheCountdownEnds) {
  struct Case {
    ViewerAction viewer;
    bool earns;
  };
  // Each case loads an ad of its own, since an ad can be shown only once. Watching to the end must
  // give the reward before the close; closing early must give the close alone.
  for (auto c : {Case{ViewerAction::WatchToEnd, true}, Case{ViewerAction::CloseEarly, false}}) {
    AdNetwork::SetViewer(c.viewer);
    auto ad = Load(AdFormat::Rewarded);
    std::vector<std::string> events;
    ad->events.onClosed = [&] { events.push_back("closed"); };
    ad->Show([&](const AdReward&) { events.push_back("reward"); });
    ASSERT_TRUE(driver.RunUntil([&] { return !events.empty() && events.back() == "closed"; }, 30.0));
    const std::vector<std::string> expected = c.earns ? std::vector<std::string>{"reward", "closed"}
                                                      : std::vector<std::string>{"closed"};
    EXPECT_EQ(events, expected);
  }
}

TEST_F(AdNetworkTest, APersonClosesWithTheButtonAndTheGameSeesNoTap) {
  // With a person as the viewer the ad stays up until its button is tapped, so the test decides
  // when it closes.
  AdNetwork::SetViewer(ViewerAction::Person);
  // Both ads are loaded before either is shown, so the second show can be refused only because
  // another ad is up, not because its own ad is not ready.
  auto other = Load(AdFormat::AppOpen);
  auto ad = Load(AdFormat::Interstitial);
  bool closed = false;
  ad->events.onClosed = [&] { closed = true; };
  ad->Show();
  driver.Step();
  // A second full-screen ad may not come up over the first.
  std::optional<AdError> refused;
  other->events.onFailedToShow = [&](const AdError& e) { refused = e; };
  other->Show();
  driver.Step(2);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->code, AdErrorCode::AnotherAdShowing);

  auto rect = AdNetwork::CloseButtonRect();
  ASSERT_TRUE(rect.has_value());
  // The rectangle is a pair of opposite corners, and their average is the point to tap.
  const engine::Vec2 centre{(rect->first.x + rect->second.x) / 2, (rect->first.y + rect->second.y) / 2};
  // The interstitial's close button waits for its countdown.
  driver.Tap(centre);
  driver.Step(3);
  EXPECT_NE(AdNetwork::Showing(), nullptr);
  // Five more seconds let the countdown run out, after which the same tap at the same point is
  // accepted.
  driver.RunFor(5.0);
  driver.Tap(centre);
  bool gameSawPress = false;
  // A press is reported only in the frame in which it happens, so the frames after the tap are
  // looked at one by one and the results joined. A single check at the end could miss a press that
  // had leaked through to the game.
  for (int i = 0; i < 3; ++i) {
    driver.Step();
    gameSawPress = gameSawPress || engine::Input::GetMouseButtonDown();
  }
  EXPECT_EQ(AdNetwork::Showing(), nullptr);
  // The ad is gone from the screen first; its closed event gets two more frames to arrive.
  driver.Step(2);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(gameSawPress);
}

TEST_F(AdNetworkTest, ALoadedAdExpiresAfterItsLifetime) {
  struct Case {
    AdFormat format;
    double hours;
  };
  for (auto c : {Case{AdFormat::Interstitial, 1.0}, Case{AdFormat::AppOpen, 4.0}}) {
    auto ad = Load(c.format);
    bool expired = false;
    ad->events.onExpired = [&] { expired = true; };
    // A frame's time step is normally capped, which would cut the hours-long frames below to a
    // fraction. The cap of 5 hours (18000 s) leaves room for the longest of them, 4 hours less a
    // minute (14340 s).
    engine::Time::SetMaximumDeltaTime(5 * 3600.f);
    // One frame jumps to a minute before the end of the lifetime: 3540 s for the interstitial's
    // hour. The 61 s frame further down brings that to 3601 s, just past it, so the limit is
    // checked from both sides.
    driver.GetEngine().RunFrame(static_cast<float>(c.hours * 3600.0 - 60.0));
    driver.Step(2);
    EXPECT_FALSE(expired);
    EXPECT_TRUE(ad->CanShowAd());
    driver.GetEngine().RunFrame(61.f);
    driver.Step(2);
    EXPECT_TRUE(expired);
    EXPECT_FALSE(ad->CanShowAd());
  }
}

TEST_F(AdNetworkTest, BannerIsAStripOfTheStandardSizeAtItsPosition) {
  auto banner = AdNetwork::CreateBanner("unit-b", AdSize::Banner(), AdPosition::Bottom);
  bool loaded = false;
  int impressions = 0;
  banner->onLoaded = [&] { loaded = true; };
  banner->onImpressionRecorded = [&] { ++impressions; };
  banner->LoadAd({});
  ASSERT_TRUE(driver.RunUntil([&] { return loaded; }, 5.0));
  // The strip gets a few frames on screen, so that it has its final rectangle and its impression
  // has been counted before either is read.
  driver.Step(3);
  auto rect = AdNetwork::BannerRect();
  ASSERT_TRUE(rect.has_value());
  // 320 x 50 points at 2.625 pixels a point, centred at the bottom of a 1080 x 1920 screen.
  EXPECT_NEAR(rect->second.x - rect->first.x, 840.f, 1.f);
  EXPECT_NEAR(rect->second.y - rect->first.y, 131.25f, 1.f);
  EXPECT_NEAR(rect->second.y, 1920.f, 1.f);
  EXPECT_NEAR(rect->first.x, 120.f, 1.f);
  EXPECT_EQ(impressions, 1);
  banner->Hide();
  driver.Step();
  // A hidden banner has no rectangle at all, rather than an empty one.
  EXPECT_FALSE(AdNetwork::BannerRect().has_value());
}

TEST_F(AdNetworkTest, AppStateFollowsFocusAndMinimise) {
  std::vector<AppState> states;
  auto subscription = AdNetwork::SubscribeAppState([&](AppState s) { states.push_back(s); });
  driver.GetEngine().SetPaused(true);
  // The change is not reported from inside the engine call; it takes the next frame.
  EXPECT_TRUE(states.empty());
  driver.Step();
  driver.GetEngine().SetFocus(false);  // still in the background
  driver.Step();
  // Pause and focus are given back together before the frame is stepped. The two causes of being
  // in the background must give one Background and one Foreground, not a pair for each.
  driver.GetEngine().SetPaused(false);
  driver.GetEngine().SetFocus(true);
  driver.Step();
  EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

// An offer wall over the game takes its focus, as on a phone, but the app
// stays in the foreground: coming back from it is no return to the app.
TEST_F(AdNetworkTest, TheAppsOwnActivityTakingTheFocusLeavesItInTheForeground) {
  std::vector<AppState> states;
  auto subscription = AdNetwork::SubscribeAppState([&](AppState s) { states.push_back(s); });
  // The hold stands for an activity of the app itself. Taking and releasing it must leave the list
  // of states empty, whereas the plain loss of focus at the end must add to it.
  auto wall = driver.GetEngine().HoldFocus();
  driver.Step();
  wall.Release();
  driver.Step();
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(AdNetwork::CurrentAppState(), AppState::Foreground);
  driver.GetEngine().SetFocus(false);  // the window itself still counts
  driver.Step();
  EXPECT_EQ(states, (std::vector<AppState>{AppState::Background}));
}

// Pins the signature for fixed arguments. A change to the order or the text form of the signed
// values breaks this match, and with it the agreement with the back end.
TEST(RewardCallbackSignatureTest, MatchesTheBackEndsDocumentedExample) {
  EXPECT_EQ(detail::SignRewardCallback("example-secret", "tx-123", "ads-1", "com.zorbel.woodspin", 1, "reward"),
            "1a42ec19b23916102e66685adb68fc82ad8890a65f39524f595b2255408ac9df");
}


// The app shows a native ad in objects of its own and registers them: the network counts one
// impression once one of them is on screen, and a tap on any of them is the ad's click.
TEST_F(AdNetworkTest, ANativeAdCountsItsRegisteredViews) {
  // The fixture installs no UI system, and this test needs one because it builds a canvas of its
  // own.
  driver.GetEngine().AddSystem<engine::UiSystem>();
  auto& world = engine::World::Get();
  auto& canvas = world.CreateEntity("Canvas");
  canvas.AddComponent<engine::RectTransform>();
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::CanvasRaycaster>();
  auto& panel = world.CreateEntity("Panel", &canvas);
  panel.AddComponent<engine::RectTransform>().SetAnchors({0.f, 0.f}, {1.f, 1.f});
  // Builds a labelled object whose rectangle is exactly the span between its anchors, because the
  // zero size delta adds nothing to it.
  auto view = [&](const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax) -> engine::Entity& {
    auto& entity = world.CreateEntity(name, &panel);
    auto& rect = entity.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta({});
    entity.AddComponent<engine::Label>().SetText(name);
    return entity;
  };
  // Anchors count from the bottom and taps from the top. The headline spans 0.5 to 1 in anchors,
  // so it is hit at a quarter of the height from the top, y = 480 on a screen of 1920.
  auto& headline = view("Headline", {0.f, 0.5f}, {1.f, 1.f});
  auto& callToAction = view("CallToAction", {0.f, 0.f}, {1.f, 0.5f});

  std::shared_ptr<NativeAd> ad;
  AdNetwork::LoadNative("unit-n", {}, [&](std::shared_ptr<NativeAd> a, std::optional<AdError>) { ad = std::move(a); });
  ASSERT_TRUE(driver.RunUntil([&] { return ad != nullptr; }, 5.0));
  EXPECT_FALSE(ad->adChoicesLogo.empty()) << "the network supplies its AdChoices mark";
  int impressions = 0, paid = 0, clicks = 0;
  ad->onImpressionRecorded = [&] { ++impressions; };
  ad->onPaid = [&](const AdValue&) { ++paid; };
  ad->onClicked = [&] { ++clicks; };

  // The views are registered while their panel is inactive, so that registering alone can be told
  // apart from being seen.
  panel.SetActive(false);
  ad->RegisterView(NativeAsset::Headline, headline);
  ad->RegisterView(NativeAsset::CallToAction, callToAction);
  EXPECT_EQ(ad->RegisteredView(NativeAsset::Headline), &headline);
  // An asset that was not registered gives null.
  EXPECT_EQ(ad->RegisteredView(NativeAsset::Icon), nullptr);
  driver.Step(5);
  EXPECT_EQ(impressions, 0) << "nothing registered is on screen yet";
  panel.SetActive(true);
  driver.Step(5);
  EXPECT_EQ(impressions, 1);
  EXPECT_EQ(paid, 1);

  const float width = static_cast<float>(engine::Screen::Width()), height = static_cast<float>(engine::Screen::Height());
  driver.Tap({width / 2.f, height * 0.25f});  // the headline, in the upper half
  driver.Step(2);
  driver.Tap({width / 2.f, height * 0.75f});  // the call to action
  driver.Step(3);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(impressions, 1) << "one impression per ad";
  // A registered object that is dropped, or an ad that is destroyed, counts nothing more.
  ad->Destroy();
  // This is the point that counted as a click on the headline before, so the unchanged count comes
  // from the destroyed ad and not from a tap that missed.
  driver.Tap({width / 2.f, height * 0.25f});
  driver.Step(3);
  EXPECT_EQ(clicks, 2);
}

// Every value of the ad network's data file can be given as a setting "adNetwork.<key>":
// each must be a known setting of its kind, or the program would warn about a real key.
TEST(AdNetworkSettings, EveryDataFileKeyIsAKnownSettingOfItsKind) {
  auto data = engine::ReadJsonFile(engine::GameDataFolder() / "platform" / "AdNetwork.json");
  // The whole data file is placed under "adNetwork", so that a key "x" in it is checked as the
  // setting "adNetwork.x".
  engine::Settings settings(nlohmann::json{{"adNetwork", data}});
  std::vector<std::string> warnings;
  settings.Check(PlatformSettings(), [&warnings](const std::string& text) { warnings.push_back(text); });
  // Comparing with an empty list, instead of asking whether it is empty, makes a failure print the
  // warnings themselves.
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

}  // namespace
