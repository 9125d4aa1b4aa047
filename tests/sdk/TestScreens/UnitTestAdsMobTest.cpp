#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/UI/DebugConsole.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiSystem.h"
#include "engine/Core/Settings.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/TestScreens/SdkTestScene.h"
#include "sdk/TestScreens/UnitTestAdsMob.h"
#include "tests/sdk/support/BackendProcess.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using namespace Zorbel::SDK::Ads::GoogleAdsMob;

namespace {

// Every pass text of one run of the sequence, in order.
const std::vector<std::string> ExpectedPasses = [] {
  std::vector<std::string> lines = {"TestLogin pass",
                                    "TestLogin pass",
                                    "TestLogin pass",
                                    "TestShowVideo Normal pass",
                                    "TestShowVideo Shop pass",
                                    "TestShowInterstitial pass",
                                    "LoadBanner pass",
                                    "TestAddCoin pass"};
  for (int round = 0; round < 2; ++round) {
    for (const char* check : {"TestAddCoin", "TestAddExp", "TestAddMoney", "TestSetLevelMapCurrentAync", "TestSetHighRecord",
                              "TestSetWin", "TestSetLose"}) {
      lines.push_back(std::string(check) + " pass");
    }
  }
  lines.insert(lines.end(), {"TestSetData pass", "TestSetData pass", "ParseGameConfigToObject pass"});
  for (const char* member : {"number1", "number2", "number3", "number4", "number5", "str1", "str", "isBool1", "isBool2",
                             "jsonArr", "numberArr", "strArr", "jsonItem"}) {
    lines.push_back(std::string("GameConfig ") + member + " pass");
  }
  return lines;
}();

bool IsCheckLine(const std::string& text) {
  for (const char* end : {" pass", " fail", " fali"}) {
    if (text.size() > 5 && text.ends_with(end)) return true;
  }
  return false;
}

// The scripted sequence against the real back-end program on loopback,
// serving the game block of the back-end's sample settings.
class UnitTestAdsMobTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    ASSERT_EQ(sdktest::BackendProcess::ProgramProblem(), "");
    auto application = engine::ReadJsonFile(WOODSPIN_SAMPLE_SETTINGS).at("applications").at("woodspin");
    application["rewardCallbackSecret"] = RewardSecret;
    backend = std::make_unique<sdktest::BackendProcess>(folder / "backend", "com.woodspin.test", application);
    backend->Start();
    UseBackend(backend->Origin(), backend->CaFile());
    // The ad network's stand-in confirms each earned reward to this back-end, as the real network's servers do.
    auto& settings = engine::Settings::Current();
    settings.Set("adNetwork.backendUrl", backend->Origin());
    settings.Set("adNetwork.caFile", backend->CaFile().string());
    settings.Set("adNetwork.secret", RewardSecret);
    platform::AdNetwork::SetViewer(platform::ViewerAction::WatchToEnd);
    ZorbelAdModAd::InitializeOnLoad();
  }
  void TearDown() override {
    backend.reset();
    SdkFixture::TearDown();
  }
  static constexpr const char* RewardSecret = "sequence-test-reward-callback-secret";
  std::unique_ptr<sdktest::BackendProcess> backend;
};

TEST_F(UnitTestAdsMobTest, EveryCheckOfTheSequencePasses) {
  auto& screen = engine::World::Get().CreateEntity("UnitTestAdsMob").AddComponent<UnitTestAdsMob>();
  driver->Step();
  screen.Test();
  screen.Test();  // pressed twice: one sequence
  ASSERT_TRUE(driver->RunUntil([&] { return !screen.IsTestRunning(); }, 900.0)) << "the sequence did not end";

  std::vector<std::string> checks;
  for (auto& line : engine::Log::Lines()) {
    if (IsCheckLine(line.text)) checks.push_back(line.text);
  }
  std::string log;
  for (auto& line : engine::Log::Lines()) log += line.text + "\n";
  EXPECT_EQ(checks, ExpectedPasses) << log;
  EXPECT_TRUE(engine::Log::Contains("Test is still running"));
  EXPECT_TRUE(ZorbelSupport::onInternetConnected()) << "the last step sets the connectivity callbacks";
}

// The developer scene in debug mode: its "Test" button, pressed twice, runs
// one sequence, and the open debug console shows the results.
TEST_F(UnitTestAdsMobTest, TheDeveloperScenesButtonRunsTheSequenceIntoTheConsole) {
  SetConfig("isDebugMode", true);
  if (!driver->GetEngine().GetSystem<engine::UiSystem>()) driver->GetEngine().AddSystem<engine::UiSystem>();
  ASSERT_TRUE(TestScreens::RegisterSdkTestScene("GameScene"));
  engine::SceneManager::LoadSceneNow(TestScreens::SdkTestSceneName);
  driver->Step(3);
  auto* console = engine::World::Get().FindObjectOfType<engine::DebugConsole>();
  ASSERT_NE(console, nullptr);
  EXPECT_TRUE(console->IsOpen());
  auto* screen = engine::World::Get().FindObjectOfType<UnitTestAdsMob>();
  ASSERT_NE(screen, nullptr);

  auto* button = engine::World::Get().Find("Test");
  ASSERT_NE(button, nullptr);
  auto corners = button->GetComponent<engine::RectTransform>()->WorldCorners();
  const auto centre = engine::CanvasSpaceToScreen((corners[0] + corners[2]) * 0.5f);
  driver->Tap(centre);
  driver->Step(3);
  ASSERT_TRUE(screen->IsTestRunning());
  driver->Tap(centre);
  driver->Step(3);
  ASSERT_TRUE(driver->RunUntil([&] { return !screen->IsTestRunning(); }, 900.0)) << "the sequence did not end";
  driver->Step(2);

  std::size_t logins = 0;
  for (auto& line : engine::Log::Lines()) logins += line.text == "TestLogin pass";
  EXPECT_EQ(logins, 3u) << "one sequence, not two";
  EXPECT_TRUE(engine::Log::Contains("Test is still running"));
  auto shown = console->VisibleLines();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "GameConfig jsonItem pass"), shown.end());
  for (auto& line : shown) EXPECT_FALSE(line.ends_with(" fail") || line.ends_with(" fali")) << line;
}

}  // namespace
