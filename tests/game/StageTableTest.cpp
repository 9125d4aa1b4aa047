/*
 * Checks how the stage table is loaded and expanded into wheel templates, and that unusable tables
 * are refused. The shipped file is tested for coverage; the other tests start from a small valid
 * table built in code and change one thing in it. Expand turns the named curves, rotations and
 * layouts into ready templates, registers them and returns their names, so a wheel can then be
 * instantiated by name. A refused table must leave the registered templates untouched.
 */
#include "tests/game/GameFixture.h"

#include "game/gameplay/StageTable.h"

namespace game::testing {
namespace {

using StageTableTest = GameTest;

// A valid table of the minimum size, for cases that break one thing in it.
nlohmann::json SmallTable() {
  nlohmann::json table = {
      {"curves", {{"linear", {{0, 0, 1, 1}, {1, 1, 1, 1}}}}},
      {"rotations", {{"turn", {{{"time", 1.0}, {"z", -90}, {"curve", "linear"}}}}}},
      {"layouts", {{"plain", {{{"applePosibility", 0.5}, {"AppleAngles", {270}}, {"KnifeAngles", {90}}}}},
                   {"boss", {{{"applePosibility", 0.5}, {"ApplePosition", {"A00"}}, {"KnifePosition", {"K04"}}}}}}},
      {"circlePrefabs", nlohmann::json::array()},
      {"BossPrefabs", {{{"Bossname", "Test"}, {"wheel", "BossIron"}, {"rotation", "turn"}, {"layouts", "boss"}, {"totalKnife", 8}}}}};
  // 49 is the smallest count accepted, so a case that erases one wheel falls to 48 and is refused.
  // Each entry is a separate object and can be broken alone.
  for (int i = 0; i < 49; ++i)
    table["circlePrefabs"].push_back({{"wheel", "WheelLog1"}, {"rotation", "turn"}, {"layouts", "plain"}, {"totalKnife", 5}});
  return table;
}

TEST_F(StageTableTest, ShippedTableCoversEveryStageRule) {
  const auto& table = StageTable::Load(engine::GameDataFolder() / "game/gameplay/Stages.json");
  EXPECT_GE(table.circlePrefabs.size(), StageTable::MinimumNormalWheels);
  ASSERT_FALSE(table.BossPrefabs.empty());
  for (auto& boss : table.BossPrefabs) {
    EXPECT_FALSE(boss.Bossname.empty());
    // Loading must have registered the boss template too, not just returned its name.
    EXPECT_TRUE(engine::Templates::Has(boss.BossPrefab));
  }
}

TEST_F(StageTableTest, ExpandedEntryCarriesItsPatternLayoutsAndCount) {
  auto table = SmallTable();
  // The other entries keep 5, so finding 9 on Wheel04 shows that the count comes from its own
  // entry.
  table["circlePrefabs"][3]["totalKnife"] = 9;
  auto stages = StageTable::Expand(table, "test");
  ASSERT_EQ(stages.circlePrefabs.size(), 49u);
  // Names count from 1 with two digits, so index 3 becomes Wheel04.
  EXPECT_EQ(stages.circlePrefabs[3], "Wheel04");
  EXPECT_EQ(stages.BossPrefabs[0].BossPrefab, "BossWheel01");
  EXPECT_EQ(stages.BossPrefabs[0].Bossname, "Test");
  auto& wheel = engine::Templates::Instantiate("Wheel04");
  auto* circle = wheel.GetComponent<Circle>();
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->totalKnife, 9);
  ASSERT_EQ(circle->RandomRotation.size(), 1u);
  // The entry refers to its rotation by the name "turn"; the wheel must carry the resolved steps,
  // here a single one of -90.
  EXPECT_FLOAT_EQ(circle->RandomRotation[0].z, -90.f);
  ASSERT_EQ(circle->RandomLevels.size(), 1u);
  EXPECT_EQ(circle->RandomLevels[0].KnifeAngles, std::vector<float>{90.f});
  EXPECT_TRUE(wheel.CompareTag("Wood"));
}

// Each breakIt spoils a fresh SmallTable in one place. It is a plain function pointer, so the
// lambdas cannot capture. The message is a fragment to be found in the error, not its full text.
struct BadTable {
  const char* what;
  void (*breakIt)(nlohmann::json&);
  const char* message;
};

TEST_F(StageTableTest, UnusableTablesAreRefusedNamingTheEntry) {
  const BadTable cases[] = {
      {"too few wheels", [](nlohmann::json& t) { t["circlePrefabs"].erase(0); }, "at least 49 wheels, has 48"},
      {"unknown wheel", [](nlohmann::json& t) { t["circlePrefabs"][7]["wheel"] = "Nope"; }, "circlePrefabs[7]: no wheel template 'Nope'"},
      {"unknown pattern", [](nlohmann::json& t) { t["circlePrefabs"][2]["rotation"] = "spin"; }, "no rotation pattern 'spin'"},
      {"no knives", [](nlohmann::json& t) { t["circlePrefabs"][5]["totalKnife"] = 0; }, "circlePrefabs[5]: totalKnife"},
      {"step too long", [](nlohmann::json& t) { t["rotations"]["turn"][0]["time"] = 3.0; }, "time must be 0 to 2"},
      {"missing marker", [](nlohmann::json& t) { t["layouts"]["boss"][0]["KnifePosition"] = {"K99"}; }, "no marker 'K99'"},
      {"no boss", [](nlohmann::json& t) { t["BossPrefabs"] = nlohmann::json::array(); }, "at least one boss"},
      {"nameless boss", [](nlohmann::json& t) { t["BossPrefabs"][0].erase("Bossname"); }, "BossPrefabs[0]: needs a text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = SmallTable();
    c.breakIt(table);
    // A marker without components is registered under the name the first wheel would take. If
    // Expand registered wheels before it had checked the whole table, the marker would be replaced
    // and the last check would fail.
    engine::Templates::Add({{"name", "Wheel01"}, {"components", nlohmann::json::array()}});
    try {
      StageTable::Expand(table, "test");
      // Reached only when the table was accepted, which is the failure here.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Nothing of a refused table is registered.
    EXPECT_TRUE(engine::Templates::Description("Wheel01")["components"].empty());
  }
}

}  // namespace
}  // namespace game::testing
