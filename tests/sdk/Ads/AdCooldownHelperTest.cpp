/*
 * Checks the cooldown table against an engine stepped by hand, so that seconds pass only when a
 * test runs frames. AssignData merges a JSON object into the table and starts one shared countdown
 * when a positive value is there; GetCooldown reads a key and IsCounting tells whether the
 * countdown runs. The tests cover its end and restart, merges, time scale, long frames, unreadable
 * values and a table destroyed while counting.
 */
#include "sdk/Ads/AdCooldownHelper.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Time.h"

using Zorbel::SDK::Ads::AdCooldownHelper;
using nlohmann::json;

namespace {

class AdCooldownHelperTest : public ::testing::Test {
 protected:
  // Declared before the table, so the engine is built first and is still there when the table is
  // destroyed.
  engine::HeadlessDriver driver;
  AdCooldownHelper table;
};

TEST_F(AdCooldownHelperTest, CountsDownOncePerSecondAndStopsAtZero) {
  // An unknown key reads -1, which keeps it apart from a cooldown that has run down to 0.
  EXPECT_EQ(table.GetCooldown("gameplayCD_app"), -1);
  table.AssignData(json{{"gameplayCD_app", 3}});
  EXPECT_EQ(table.GetCooldown("gameplayCD_app"), 3);
  for (int expected : {2, 1, 0}) {
    driver.RunFor(1.0);
    EXPECT_EQ(table.GetCooldown("gameplayCD_app"), expected);
  }
  // One more frame lets the countdown notice that nothing is left to count.
  driver.Step();
  EXPECT_FALSE(table.IsCounting());
  driver.RunFor(2.0);
  EXPECT_EQ(table.GetCooldown("gameplayCD_app"), 0);

  table.AssignData(json{{"gameplayCD_app", 5}});
  EXPECT_TRUE(table.IsCounting());
  driver.RunFor(1.0);
  EXPECT_EQ(table.GetCooldown("gameplayCD_app"), 4);
}

TEST_F(AdCooldownHelperTest, MergeWhileCountingKeepsOneCountdownAndOtherKeys) {
  table.AssignData(json{{"a", 10}, {"b", 4}});
  driver.RunFor(1.0);
  // "a" goes 10, 9, is replaced by 20 and ends at 19; "b" goes 4, 3, 2 undisturbed by the merge.
  table.AssignData(json{{"a", 20}});
  driver.RunFor(1.0);
  // A second countdown would have taken two off each value.
  EXPECT_EQ(table.GetCooldown("a"), 19);
  EXPECT_EQ(table.GetCooldown("b"), 2);
}

TEST_F(AdCooldownHelperTest, ZeroAndNegativeValuesAreNeverChanged) {
  table.AssignData(json{{"done", 0}, {"odd", -7}});
  EXPECT_FALSE(table.IsCounting());
  table.AssignData(json{{"running", 2}});
  driver.RunFor(3.0);
  EXPECT_EQ(table.GetCooldown("done"), 0);
  EXPECT_EQ(table.GetCooldown("odd"), -7);
  EXPECT_EQ(table.GetCooldown("running"), 0);
}

TEST_F(AdCooldownHelperTest, CountsRealSecondsWhateverTheTimeScale) {
  engine::Time::SetTimeScale(0.f);
  table.AssignData(json{{"k", 5}});
  driver.RunFor(2.0);
  EXPECT_EQ(table.GetCooldown("k"), 3);
  engine::Time::SetTimeScale(1.f);
}

TEST_F(AdCooldownHelperTest, TimeInTheBackgroundIsNotMadeUp) {
  table.AssignData(json{{"k", 100}});
  // A single frame of 600 seconds may take at most one off the value, so 100 stays at 99 or more.
  driver.GetEngine().RunFrame(600.f);  // the first frame after ten minutes away
  driver.Step();
  EXPECT_GE(table.GetCooldown("k"), 99);
}

TEST_F(AdCooldownHelperTest, StringNumbersAreAccepted) {
  table.AssignData(json{{"k", "12"}});
  EXPECT_EQ(table.GetCooldown("k"), 12);
}

TEST_F(AdCooldownHelperTest, BadValueStopsTheMergeAndStartsNoCountdown) {
  // 2147483648 is one more than a 32-bit signed integer holds. The keys sort as a_first, b_bad,
  // c_after, so the merge keeps the 7, throws at the bad value and never reaches the 9. The 7
  // alone starts no countdown.
  const json badValues[] = {nullptr, "five", json::object(), json::array(), 2147483648LL, 1.5};
  for (const auto& bad : badValues) {
    SCOPED_TRACE(bad.dump());
    AdCooldownHelper fresh;
    json data = json::object();
    data["a_first"] = 7;
    data["b_bad"] = bad;
    data["c_after"] = 9;
    EXPECT_THROW(fresh.AssignData(data), std::runtime_error);
    EXPECT_EQ(fresh.GetCooldown("a_first"), 7);
    EXPECT_EQ(fresh.GetCooldown("c_after"), -1);
    EXPECT_FALSE(fresh.IsCounting());
  }
}

TEST_F(AdCooldownHelperTest, DestroyedTableLeavesItsCountdownHarmless) {
  {
    AdCooldownHelper shortLived;
    shortLived.AssignData(json{{"k", 3}});
  }
  // Four seconds are longer than the three of the destroyed table, so each of its ticks would have
  // fallen due.
  driver.RunFor(4.0);
  SUCCEED();
}

}  // namespace
