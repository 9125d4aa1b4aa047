#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Scene/World.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/TestScreens/TestGameConfigRecords.h"
#include "sdk/TestScreens/UnitTestAdsMob.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using namespace Zorbel::SDK::Ads::GoogleAdsMob;
using nlohmann::json;

namespace {

const std::vector<std::string> Members = {"number1", "number2", "number3", "number4", "number5", "str1",     "str",
                                          "isBool1", "isBool2", "jsonArr", "numberArr", "strArr", "jsonItem"};

json GoodConfig() {
  return json::parse(R"({
    "number1": 1, "number2": 2.2, "number3": 999999999999, "number4": -9999999999, "number5": -2.2,
    "str1": "abc", "str": "abc,abc,abc,abc,abc,abc,abc,abc,abc", "isBool1": true, "isBool2": false,
    "jsonArr": [{"level": 1, "hp": 10}, {"level": 2, "hp": 20}, {"level": 3, "hp": 30}],
    "numberArr": [1, 2], "strArr": ["a", "b", "c"], "jsonItem": {"number1": 1, "number2": 2.5}})");
}

// The typed reads against the configuration that the offline log-in hands the account.
class TestGameConfigTest : public sdktest::SdkFixture {
 protected:
  void LogInWith(const json& config) {
    UseOfflineFakeServer();
    SetConfig("gameConfig", config.dump());
    ASSERT_TRUE(Await(ZorbelSupport::LoginAsync()).isSuccess);
    ASSERT_NE(ZorbelLoginSupport::User(), nullptr);
  }
  // The members whose read logged " fail".
  std::vector<std::string> Failed() {
    engine::Log::Clear();
    screen().TestGameConfig();
    std::vector<std::string> failed;
    for (auto& member : Members) {
      bool passed = engine::Log::Contains("GameConfig " + member + " pass");
      bool failedLine = engine::Log::Contains("GameConfig " + member + " fail");
      EXPECT_NE(passed, failedLine) << member;
      if (failedLine) failed.push_back(member);
    }
    return failed;
  }
  // The screen of the current engine, made on first use.
  UnitTestAdsMob& screen() {
    if (!screen_.Get()) screen_ = engine::MakeRef(&engine::World::Get().CreateEntity("UnitTestAdsMob").AddComponent<UnitTestAdsMob>());
    return *screen_.Get();
  }
  engine::Ref<UnitTestAdsMob> screen_;
};

TEST_F(TestGameConfigTest, EachReadPassesOrFailsOnItsOwnMember) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    std::vector<std::string> failed;
  };
  const std::vector<Case> cases = {
      {"the test configuration", [](json&) {}, {}},
      {"a missing bool reads as false", [](json& c) { c.erase("isBool2"); }, {}},
      {"a missing number", [](json& c) { c.erase("number1"); }, {"number1"}},
      {"a double compared exactly", [](json& c) { c["number2"] = 2.2000001; }, {"number2"}},
      {"all 64 bits compared", [](json& c) { c["number3"] = 999999999999LL + (1LL << 32); }, {"number3"}},
      {"a list one too long", [](json& c) { c["jsonArr"].push_back({{"level", 4}, {"hp", 40}}); }, {"jsonArr"}},
      {"the record's other number is not looked at", [](json& c) { c["jsonItem"]["number2"] = -7; }, {}},
      {"a text where a number belongs", [](json& c) { c["number1"] = "abc"; }, {"number1"}},
      {"a number where a text belongs", [](json& c) { c["str1"] = 5; }, {"str1"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    auto config = GoodConfig();
    c.change(config);
    LogInWith(config);
    EXPECT_EQ(Failed(), c.failed);
  }
}

TEST_F(TestGameConfigTest, TheWholeConfigurationConvertsIntoTheRecords) {
  LogInWith(GoodConfig());
  auto root = ZorbelLoginSupport::User()->ParseGameConfigToObject<Root>();
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->number3, 999999999999LL);
  EXPECT_EQ(root->number4, -9999999999LL);
  EXPECT_EQ(root->jsonArr.size(), 3u);
  EXPECT_EQ(root->jsonArr[2].hp, 30);
  ASSERT_TRUE(root->jsonItem.has_value());
  EXPECT_EQ(root->jsonItem->number2, 2.5);

  auto bad = GoodConfig();
  bad["number1"] = "abc";
  ZorbelLoginSupport::User()->gameConfig = bad;
  EXPECT_FALSE(ZorbelLoginSupport::User()->ParseGameConfigToObject<Root>().has_value());
  bad["number1"] = 1;
  bad["jsonArr"][0]["hp"] = 1.5;  // not a whole number
  ZorbelLoginSupport::User()->gameConfig = bad;
  EXPECT_FALSE(ZorbelLoginSupport::User()->ParseGameConfigToObject<Root>().has_value());
}

TEST_F(TestGameConfigTest, WithoutAnAccountTheReadsReportAnErrorAndTheScreenStays) {
  ASSERT_EQ(ZorbelLoginSupport::User(), nullptr);
  engine::Log::Clear();
  EXPECT_NO_THROW(screen().TestGameConfig());
  EXPECT_TRUE(engine::Log::Contains("no current account"));
  EXPECT_FALSE(engine::Log::Contains("GameConfig number1"));
}

}  // namespace
