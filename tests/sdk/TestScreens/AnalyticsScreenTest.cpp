#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/World.h"
#include "platform/Analytics/AnalyticsService.h"
#include "sdk/Analytics/ZorbelFireBaseInit.h"
#include "sdk/TestScreens/AnalyticsTest.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using platform::AnalyticsService;

namespace {

class AnalyticsScreenTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    engine::Settings::Current().Set("analytics.eventsFile", (folder / "events.jsonl").string());
    DrainEventsOfEarlierTests();
    screen = &engine::World::Get().CreateEntity("AnalyticsTest").AddComponent<AnalyticsTest>();
  }
  // Events queued before any analytics object existed wait in the process; send them off first.
  void DrainEventsOfEarlierTests() {
    ZorbelFireBaseInit::InitializeOnLoad();
    ASSERT_TRUE(driver->RunUntil([] { return ZorbelFireBaseInit::Instance()->IsFirebaseInitialized(); }, 30.0));
    driver->Step(5);
    engine::World::Get().Destroy(ZorbelFireBaseInit::Instance()->GetEntity());
    driver->Step();
    ASSERT_EQ(ZorbelFireBaseInit::Instance(), nullptr);
    firstEvent = AnalyticsService::SentEvents().size();
  }
  std::vector<std::string> LoginParameters() {
    std::vector<std::string> found;
    const auto& events = AnalyticsService::SentEvents();
    for (auto it = events.begin() + static_cast<std::ptrdiff_t>(firstEvent); it != events.end(); ++it) {
      const auto& event = *it;
      if (event.name != "Login") continue;
      for (auto& p : event.parameters) found.push_back(p.name + "=" + std::to_string(std::get<std::int32_t>(p.value)));
    }
    return found;
  }
  AnalyticsTest* screen = nullptr;
  std::size_t firstEvent = 0;  // the events drained in set-up are not the test's
};

// The log-in sends its own event, the screen a second one alike; both wait
// in the queue until the analytics service is ready.
class AnalyticsScreenOutcomeTest : public AnalyticsScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AnalyticsScreenOutcomeTest, OneSendGivesTwoLoginEventsOnceTheServiceIsReady) {
  const bool reachable = GetParam();
  const std::string parameter = reachable ? "Login Success=1" : "Login Fail=1";
  if (reachable) {
    UseOfflineFakeServer();
  } else {
    UseUnreachableBackend();
  }
  screen->SendEvent();
  ASSERT_TRUE(driver->RunUntil([&] { return !screen->IsRunning(); }, 60.0));
  EXPECT_TRUE(LoginParameters().empty()) << "sent before the service was started";
  ZorbelFireBaseInit::InitializeOnLoad();
  ASSERT_TRUE(driver->RunUntil([&] { return LoginParameters().size() >= 2; }, 30.0));
  driver->Step(5);
  EXPECT_EQ(LoginParameters(), (std::vector<std::string>{parameter, parameter}));
}

INSTANTIATE_TEST_SUITE_P(LoginOutcomes, AnalyticsScreenOutcomeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "LoggedIn" : "BackEndDown"; });

}  // namespace
