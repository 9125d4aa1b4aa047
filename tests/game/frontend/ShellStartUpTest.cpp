#include <filesystem>

#include "engine/App/Engine.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/World.h"
#include "game/frontend/GameMaster.h"
#include "game/frontend/popups/SettingUI.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/toasts/Toast.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "tests/game/frontend/ShellFixture.h"
#include "tests/sdk/support/BackendProcess.h"

namespace game::testing {
namespace {

using Zorbel::SDK::Ads::ZorbelSupport;
using StartUpTest = ShellTest;

TEST_F(StartUpTest, TheSequenceRunsInItsOrderAndTimes) {
  Launch();
  ASSERT_TRUE(RunStartUp());
  Step(2);
  const std::vector<std::string> expected = {"loading shown", "login",  "ads init", "bar 0.3", "banner", "game data log",
                                             "bar 0.5",       "bar 1.0", "loading closed", "app open"};
  EXPECT_EQ(journal_.Names(), expected);
  EXPECT_TRUE(ZorbelSupport::IsLoggeds());
  // The fills take 3, 3 and 5 s of game time; then 0.5 s, then the 0.5 s fade.
  const double login = journal_.TimeOf("login");
  EXPECT_NEAR(journal_.TimeOf("bar 0.3") - login, 3.0, 0.1);
  EXPECT_NEAR(journal_.TimeOf("bar 0.5") - journal_.TimeOf("bar 0.3"), 3.0, 0.1);
  EXPECT_NEAR(journal_.TimeOf("bar 1.0") - journal_.TimeOf("bar 0.5"), 5.0, 0.1);
  EXPECT_NEAR(journal_.TimeOf("loading closed") - journal_.TimeOf("bar 1.0"), 1.0, 0.1);
  // Logged in at once: no second attempt follows.
  RunFor(12.0);
  EXPECT_EQ(journal_.Count("login"), 1u);
}

TEST_F(StartUpTest, TheLoadingScreenTakesEveryTapUntilItCloses) {
  Launch();
  ASSERT_TRUE(RunUntil([this] { return journal_.Count("bar 0.3") > 0; }, 10.0));
  TapElement("PlayButton");
  RunFor(1.0);
  EXPECT_EQ(engine::SceneManager::ActiveScene(), SceneNames::HomeScene);
  ASSERT_TRUE(RunStartUp());
  Step(2);
  TapElement("PlayButton");
  ASSERT_TRUE(RunUntil([] { return engine::SceneManager::ActiveScene() == SceneNames::GameScene; }, 1.0));
  EXPECT_FALSE(Shell().CurrencyUIActive());
}

TEST_F(StartUpTest, TheNoAdsRightAsksForNoBannerAndNoAppOpenAdvertisement) {
  editReply_ = [](const std::string& path, nlohmann::json& reply) {
    if (path == "/api/v1/user/login") reply["data"]["buyNoAds"] = true;
  };
  Launch();
  ASSERT_TRUE(RunStartUp());
  RunFor(1.0);
  EXPECT_EQ(journal_.Count("banner"), 0u);
  EXPECT_EQ(journal_.Count("app open"), 0u);
  EXPECT_EQ(journal_.Count("loading closed"), 1u);
}

TEST_F(StartUpTest, ARefusedLogInCountsAsNoAccountAndIsRetriedEveryFiveSeconds) {
  int refusals = 2;
  editReply_ = [&refusals](const std::string& path, nlohmann::json& reply) {
    if (path != "/api/v1/user/login" || refusals-- <= 0) return;
    reply = {{"isSuccess", false}, {"statusCode", 400}, {"success", {{"code", "LOGIN_FAILED"}, {"message", "no"}}}};
  };
  Launch();
  ASSERT_TRUE(RunStartUp());
  EXPECT_EQ(ZorbelSupport::GetUser(), nullptr);
  EXPECT_EQ(journal_.Count("app open"), 1u);  // no account holds no right
  ASSERT_TRUE(RunUntil([] { return ZorbelSupport::IsLoggeds(); }, 15.0));
  RunFor(11.0);
  EXPECT_EQ(journal_.Count("login"), 3u);
  // The start-up's banner, then one after each of the two retries.
  EXPECT_EQ(journal_.Count("banner"), 3u);
  const auto& e = journal_.entries;
  std::vector<double> retries;
  for (auto& entry : e) {
    if (entry.what == "login") retries.push_back(entry.time);
  }
  EXPECT_NEAR(retries[2] - retries[1], 5.0, 0.2);
}

// A log-in reply the SDK cannot read (a captive portal's page) is a failed
// log-in: the loading screen completes on the offline account and the loop
// retries until a readable reply logs the device in.
TEST_F(StartUpTest, AnUnreadableLogInReplyStillCompletesTheStartUpAndIsRetried) {
  int unreadable = 2;
  Zorbel::SDK::Ads::ZorbelHttpSupport::SetFakeServerHook(
      [this, &unreadable](const std::string& path, const std::string& body) -> std::optional<std::string> {
        if (path == "/api/v1/user/login") {
          journal_.Add("login");
          if (unreadable-- > 0) return "<!DOCTYPE html><html><body>Sign in to the network</body></html>";
        }
        return Zorbel::SDK::Ads::FakeServer::Instance.GetFakeUrl(path, body);
      });
  Launch();
  ASSERT_TRUE(RunStartUp());
  EXPECT_EQ(journal_.Count("loading closed"), 1u);
  EXPECT_FALSE(ZorbelSupport::IsLoggeds());
  EXPECT_NE(ZorbelSupport::GetUser(), nullptr);  // the offline account
  ASSERT_TRUE(RunUntil([] { return ZorbelSupport::IsLoggeds(); }, 15.0));
  EXPECT_EQ(journal_.Count("login"), 3u);
}

// With the back-end down at launch the loading screen still completes; the
// loop retries every 5 s, asking for the banner after each attempt, until
// the back-end is up again; then it ends.
TEST_F(StartUpTest, WithTheBackEndDownTheStartUpCompletesAndTheLoopLogsInOnceItIsBack) {
  ASSERT_EQ(sdktest::BackendProcess::ProgramProblem(), "");
  sdktest::BackendProcess backend(device_->Folder() / "backend", "com.woodspin.test");
  engine::Settings::Current().Set("applicationId", "com.woodspin.test");
  FreshDevice::UseBackend("https://127.0.0.1:1", backend.CaFile());
  Launch();
  ASSERT_TRUE(RunStartUp());
  EXPECT_FALSE(ZorbelSupport::IsLoggeds());
  ASSERT_NE(ZorbelSupport::GetUser(), nullptr);  // the offline account
  const auto bannersAtStart = journal_.Count("banner");
  RunFor(10.5);
  EXPECT_EQ(journal_.Count("banner"), bannersAtStart + 2);  // one after each failed attempt
  EXPECT_EQ(journal_.Count("ads init"), 0u);

  backend.Start();
  FreshDevice::UseBackend(backend.Origin(), backend.CaFile());
  ASSERT_TRUE(RunUntil([] { return ZorbelSupport::IsLoggeds(); }, 8.0));
  EXPECT_EQ(journal_.Count("ads init"), 1u);
  Step(2);
  const auto banners = journal_.Count("banner");
  RunFor(12.0);
  EXPECT_EQ(journal_.Count("banner"), banners);  // the loop has ended
  EXPECT_EQ(journal_.Count("ads init"), 1u);
}

TEST_F(StartUpTest, LoadingTheHomeSceneAgainKeepsOneShellOneRegistryAndOneStartUp) {
  Launch();
  ASSERT_TRUE(RunStartUp());
  auto* shell = &Shell();
  auto* settings = Shell().UiMapper.at("SettingUI").Get();
  auto* sound = &SoundManager::Instance();
  const auto registered = Shell().UiMapper.size();
  engine::SceneManager::LoadScene(SceneNames::HomeScene);
  Step(3);
  EXPECT_EQ(GeneralFunction::intance.Get(), shell);
  EXPECT_EQ(Shell().UiMapper.size(), registered);
  EXPECT_EQ(Shell().UiMapper.at("SettingUI").Get(), settings);
  auto& world = engine::World::Get();
  const auto all = engine::FindMode::IncludeInactive;
  EXPECT_EQ(world.FindObjectsOfType<GeneralFunction>(all).size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<SettingUI>(all).size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<SoundManager>(all).size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<GameMaster>(all).size(), 1u);
  EXPECT_EQ(&SoundManager::Instance(), sound);
  RunFor(13.0);
  EXPECT_EQ(journal_.Count("login"), 1u);
  EXPECT_EQ(journal_.Count("loading shown"), 1u);
  EXPECT_EQ(journal_.Count("game data log"), 1u);
  EXPECT_EQ(LoadingAlpha(), 0.f);
}

// Sets or removes the id of a popup template's popup component.
void SetPopupId(const std::string& popup, const char* id) {
  auto description = engine::Templates::Description(popup);
  for (auto& c : description["components"]) {
    if (c.value("type", std::string()) != popup) continue;
    if (id) {
      c["id"] = id;
    } else {
      c.erase("id");
    }
  }
  engine::Templates::Add(description);
}

TEST_F(StartUpTest, PopupIdsMissingOrRepeatedInTheDataAreReportedByName) {
  SetPopupId("LostConnectionUI", nullptr);
  SetPopupId("WaitingUI", "SettingUI");
  Launch();
  Step(2);
  EXPECT_TRUE(engine::Log::Contains("popup 'LostConnectionUI' has no id"));
  EXPECT_TRUE(engine::Log::Contains("popup id 'SettingUI' is repeated: 'WaitingUI' and 'SettingUI'"));
  EXPECT_EQ(Shell().UiMapper.count("LostConnectionUI"), 0u);
  EXPECT_EQ(Shell().UiMapper.at("SettingUI")->GetEntity().Name(), "SettingUI");
}

// The exit message's window: a press within 3 s of the last message quits,
// one 3 s or more later shows the message again and opens a new window.
TEST_F(StartUpTest, BackPressTiming) {
  struct Case {
    const char* name;
    double secondPressAfter;  // -1: only one press
    bool quits;
  };
  // Quitting is for good, so that case comes last.
  const Case cases[] = {{"first press", -1, false}, {"3 s or more", 3.05, false}, {"under 3 s", 2.9, true}};
  Launch();
  ASSERT_TRUE(RunStartUp());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell().EscTime.reset();
    RunFor(3.5);  // the last case's toast has gone
    driver_->PressBack();
    Step(2);
    ASSERT_TRUE(Toast::instance->isShowing());
    EXPECT_FALSE(driver_->GetEngine().QuitRequested());
    if (c.secondPressAfter < 0) continue;
    const double first = *Shell().EscTime;
    RunFor(c.secondPressAfter - 2.0 / 60.0);
    driver_->PressBack();
    Step(2);
    EXPECT_EQ(driver_->GetEngine().QuitRequested(), c.quits);
    if (!c.quits) {
      EXPECT_GT(*Shell().EscTime, first);
      EXPECT_TRUE(Toast::instance->isShowing());
    }
  }
}

}  // namespace
}  // namespace game::testing
