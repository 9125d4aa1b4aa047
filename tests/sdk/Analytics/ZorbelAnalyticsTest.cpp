/*
 * Runs the analytics front end and the Firebase bootstrap against a scripted analytics service and
 * compares the events sent with those logged. Single events logged before readiness wait in the
 * bootstrap's notProcessedEventNames list, leave it in logging order when a check succeeds, and go
 * straight out after that. Each test scripts the service before the bootstrap exists, then lets
 * the headless driver run frames, because checks and retries advance with them. Settings and log
 * are shared by the whole process, so the fixture resets them.
 */
#include "sdk/Analytics/ZorbelAnalytics.h"

#include <gtest/gtest.h>

#include "platform/Analytics/AnalyticsService.h"
#include "sdk/Analytics/ZorbelFireBaseInit.h"
#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/SdkApp.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace Zorbel::SDK::Ads;
using platform::AnalyticsParameter;
using platform::AnalyticsService;

// One sent event as "name|parameter:type=value,...", for comparing sequences.
std::string Describe(const platform::AnalyticsEvent& event) {
  std::string text = event.name + "|";
  for (auto& p : event.parameters) {
    text += p.name + ":" + std::string(platform::TypeName(p.value)) + "=";
    std::visit(
        [&](const auto& v) {
          // The decay is needed because v is a const reference, which would not compare equal to
          // std::string. The constexpr branch also keeps std::to_string, which has no string
          // overload, from being compiled for text.
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
            text += v;
          } else {
            // Doubles come out with six decimals, so 0.25 reads "0.250000" in the expected lines.
            text += std::to_string(v);
          }
        },
        p.value);
    text += ",";
  }
  return text;
}

// Builds a new list in sending order on each call. Calling back() on it needs at least one sent
// event.
std::vector<std::string> Sent() {
  std::vector<std::string> all;
  for (auto& e : AnalyticsService::SentEvents()) all.push_back(Describe(e));
  return all;
}

class ZorbelAnalyticsTest : public ::testing::Test {
 protected:
  // The events file is pointed into the temporary folder before the engine and the SDK are set up,
  // so nothing they start can see another path.
  void SetUp() override {
    engine::Settings::Current() = engine::Settings();
    engine::Settings::Current().Set("analytics.eventsFile", (folder.Path() / "events.jsonl").string());
    engine::Log::Clear();
    driver = std::make_unique<engine::HeadlessDriver>();
    InstallSdk(driver->GetEngine());
  }
  // The engine goes down while its settings still hold; only then are they put back to defaults
  // for the next test.
  void TearDown() override {
    driver.reset();
    engine::Settings::Current() = engine::Settings();
  }
  // A missing instance counts as not ready, so this can be polled before the bootstrap has been
  // created.
  bool Ready() const {
    auto* init = ZorbelFireBaseInit::Instance();
    return init && init->IsFirebaseInitialized();
  }

  testsupport::TempFolder folder;
  std::unique_ptr<engine::HeadlessDriver> driver;
  // Refers to the SDK's one static object, not to a copy, so the tests log through the same object
  // as a game does.
  Analytics::ZorbelAnalytics& analytics = ZorbelSupport::Analytics;
};

TEST_F(ZorbelAnalyticsTest, EventsBeforeReadinessAreSentInOrderWithTheirTypes) {
  // Two checks fail and the third succeeds. At three seconds between checks that is after about 6
  // s, inside the 10 s limit below, and it leaves two error lines.
  AnalyticsService::ScriptUnavailable(2);
  ZorbelFireBaseInit::InitializeOnLoad();
  analytics.LogEvent("Login", "Login Success", 1);
  // A string literal converts to bool more readily than to std::string in overload resolution, so
  // literal and std::string are both tried and both must arrive as string.
  analytics.LogEvent("Network", "Success", "Url: https://a/x");
  analytics.LogEvent("Network", "Error", std::string("Error: b"));
  // The shift has to be done in 64 bits: 2 to the power of 40 is 1099511627776, too large for a
  // 32-bit int.
  analytics.LogEvent("Big", "count", std::int64_t{1} << 40);
  analytics.LogEvent("Ratio", "value", 0.25);
  analytics.LogEvent("Bare");
  EXPECT_TRUE(AnalyticsService::SentEvents().empty());
  EXPECT_EQ(ZorbelFireBaseInit::Instance()->notProcessedEventNames.size(), 6u);
  EXPECT_EQ(ZorbelFireBaseInit::Instance()->notProcessedEventNames.front().ParamType, EventParamType::Int);

  ASSERT_TRUE(driver->RunUntil([&] { return Ready(); }, 10.0));
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(engine::Log::Contains("Firebase initialization failed: Updating"));
  EXPECT_TRUE(engine::Log::Contains("Firebase Initialized Successfully"));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Login|Login Success:int=1,", "Network|Success:string=Url: https://a/x,",
                                              "Network|Error:string=Error: b,", "Big|count:long=1099511627776,",
                                              "Ratio|value:double=0.250000,", "Bare|"}));
  EXPECT_TRUE(ZorbelFireBaseInit::Instance()->notProcessedEventNames.empty());
  EXPECT_NE(ZorbelFireBaseInit::Instance()->m_App, nullptr);

  // No frame runs between this call and the comparison, so a ready service must get the event
  // within the call itself.
  analytics.LogEvent("Login", "Login Fail", 1);
  EXPECT_EQ(Sent().back(), "Login|Login Fail:int=1,");
  EXPECT_TRUE(ZorbelFireBaseInit::Instance()->notProcessedEventNames.empty());
}

TEST_F(ZorbelAnalyticsTest, RetriesEveryThreeRealSecondsAlsoWhileGameTimeStands) {
  // With game time standing still, a retry timer that counted scaled time would never run out.
  engine::Time::SetTimeScale(0.f);
  AnalyticsService::ScriptUnavailable(3);
  ZorbelFireBaseInit::InitializeOnLoad();
  ASSERT_TRUE(driver->RunUntil([] { return AnalyticsService::CheckCount() == 1; }, 1.0));
  // Stops just short of the interval; the next 0.2 s brings the total to 3.1 s and so takes in the
  // second check.
  driver->RunFor(2.9);
  EXPECT_EQ(AnalyticsService::CheckCount(), 1);
  driver->RunFor(0.2);
  EXPECT_EQ(AnalyticsService::CheckCount(), 2);
  // Checks three and four are still due, about 5.9 s away, and the fourth is the first to succeed.
  ASSERT_TRUE(driver->RunUntil([&] { return Ready(); }, 7.0));
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 3u);
}

TEST_F(ZorbelAnalyticsTest, MissingDefaultAppRetriesWithoutAnErrorLine) {
  AnalyticsService::ScriptMissingDefaultApp(1);
  ZorbelFireBaseInit::InitializeOnLoad();
  // One second covers the failed first check but not its retry, which falls about 2 s into the
  // following wait.
  driver->RunFor(1.0);
  EXPECT_FALSE(Ready());
  ASSERT_TRUE(driver->RunUntil([&] { return Ready(); }, 3.5));
  EXPECT_EQ(AnalyticsService::CheckCount(), 2);
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 0u);
}

TEST_F(ZorbelAnalyticsTest, EventsLoggedBeforeTheBootstrapExistsAreKept) {
  // There is no bootstrap instance yet, so the event must be held until one exists and then sent
  // ahead of anything newer.
  analytics.LogEvent("Early", "n", 7);
  engine::SceneManager::Register("Boot", [] {});
  // The hook has to be in place before the scene loads, since that load is what creates the
  // persistent object.
  ZorbelFireBaseInit::RegisterLoadHook();
  engine::SceneManager::LoadSceneNow("Boot");
  auto* entity = engine::World::Get().Find("Zorbel Analytics");
  ASSERT_NE(entity, nullptr);
  EXPECT_TRUE(engine::World::Get().IsPersistent(*entity));
  ASSERT_TRUE(driver->RunUntil([&] { return Ready(); }, 5.0));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Early|n:int=7,"}));
}

TEST_F(ZorbelAnalyticsTest, SecondBootstrapDestroysItsObject) {
  ZorbelFireBaseInit::InitializeOnLoad();
  auto* first = ZorbelFireBaseInit::Instance();
  auto& second = engine::World::Get().CreateEntity("Copy");
  second.AddComponent<ZorbelFireBaseInit>();
  // Holds without a frame in between: the duplicate gives up its object while being added. The
  // single check counted below shows that it started none of its own.
  EXPECT_TRUE(second.IsDestroyed());
  EXPECT_EQ(ZorbelFireBaseInit::Instance(), first);
  ASSERT_TRUE(driver->RunUntil([&] { return Ready(); }, 5.0));
  EXPECT_EQ(AnalyticsService::CheckCount(), 1);
}

TEST_F(ZorbelAnalyticsTest, AdRevenueGoesStraightOutInUnitsOfTheCurrency) {
  // The amount is in millionths of the currency, so 1500000 becomes 1.5. No bootstrap exists in
  // this test and no frame runs, yet the event is sent.
  analytics.LogEventAdRevenue(1500000, "USD", "rewarded_ad");
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "ad_revenue|value:double=1.500000,currency:string=USD,ad_platform:string=AdMob,ad_type:string=rewarded_ad,"}));
  EXPECT_TRUE(engine::Log::Contains("Logged ad revenue:1500000 === 1.5 == USD of rewarded_ad"));
  analytics.LogEvent("custom", std::vector<AnalyticsParameter>{{"a", 1}, {"b", std::string("x")}});
  EXPECT_EQ(Sent().back(), "custom|a:int=1,b:string=x,");
}

}  // namespace
