/*
 * Follows ordinary play from the first throw through stage changes and boss banners, and checks
 * which wheel, knife count and label each stage number brings. Tests either start directly at a
 * stage or clear the one before it, since the banners appear only on the second way. Expected
 * knife counts come from the shipped JSON table, while wheel names and labels are written out in
 * the cases. The waits are chosen to fall just before or just after the game's own pauses.
 */
#include <fstream>

#include "tests/game/GameFixture.h"

#include "engine/UI/Label.h"

namespace game::testing {
namespace {

using StageLoopTest = GameTest;

// Reads the table apart from the game's loader, so a changed knife count in it needs no change
// here. If the file cannot be opened, parse throws and the test fails.
nlohmann::json ShippedTable() {
  std::ifstream in(engine::GameDataFolder() / "game/gameplay/Stages.json");
  return nlohmann::json::parse(in);
}

std::string StageLabel() { return engine::World::Get().Find("lblStage")->GetComponent<engine::Label>()->Text(); }

TEST_F(StageLoopTest, FirstThrowSticksAndScores) {
  StartPlay();
  ASSERT_NE(Wheel(), nullptr);
  ASSERT_TRUE(WaitForKnife());
  EXPECT_EQ(InHand()->GetEntity().Name(), "Knife1");
  EXPECT_EQ(KnifeCounter::intance->iconList.size(), static_cast<std::size_t>(Wheel()->totalKnife));
  Tap();
  ASSERT_TRUE(driver_->RunUntil([this] { return Wheel()->hitedKnife.size() == 1; }, 2.0));
  EXPECT_EQ(static_cast<int>(GameManager::score), 1);
  ASSERT_TRUE(WaitForKnife());
  // The next knife appears once the first has stuck, and its name carries the next number.
  EXPECT_EQ(InHand()->GetEntity().Name(), "Knife2");
}

// A tableEntry of 0 or more indexes circlePrefabs directly. Bosses are stored as -1 - index, so
// that boss 0 can be told from wheel 0.
struct StageCase {
  int stage;
  const char* wheel;
  int tableEntry;  // circlePrefabs entry, or -1 - boss entry
  const char* label;
};

// Every fifth stage is a boss. Ordinary indexes run on across them, so stage 6 uses entry 5. Stage
// 55 would be the eleventh boss, and with ten in the table it gets the first again.
TEST_F(StageLoopTest, EachStageGetsItsWheelKnivesAndLabel) {
  const auto table = ShippedTable();
  const StageCase cases[] = {
      {1, "Wheel01", 0, "STAGE 1"},
      {4, "Wheel04", 3, "STAGE 4"},
      {5, "BossWheel01", -1, "Boss : Iron Jaw"},  // started here directly: no intro banner
      {6, "Wheel06", 5, "STAGE 6"},
      {10, "BossWheel02", -2, "Boss : Spike Mill"},
      {49, "Wheel49", 48, "STAGE 49"},
      {50, "BossWheel10", -10, "Boss : Magma Lord"},
      {55, "BossWheel01", -1, "Boss : Iron Jaw"},  // past the boss table the bosses come round again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    StartPlay(c.stage);
    ASSERT_NE(Wheel(), nullptr);
    EXPECT_EQ(Wheel()->GetEntity().Name(), c.wheel);
    // Undoes the boss encoding: -10 becomes 10 - 1 = 9, the tenth boss.
    const auto& entry = c.tableEntry >= 0 ? table["circlePrefabs"][c.tableEntry] : table["BossPrefabs"][-c.tableEntry - 1];
    EXPECT_EQ(Wheel()->totalKnife, entry["totalKnife"].get<int>());
    EXPECT_EQ(Wheel()->isBoss, c.tableEntry < 0);
    EXPECT_EQ(KnifeCounter::intance->iconList.size(), static_cast<std::size_t>(Wheel()->totalKnife));
    EXPECT_EQ(StageLabel(), c.label);
    EXPECT_FALSE(Manager().bossFightStart->ActiveSelf());
  }
}

TEST_F(StageLoopTest, StageIconsShowTheStageWithinItsFive) {
  StartPlay(7);
  std::vector<bool> active, shown;
  for (auto& icon : Manager().stageIcons) {
    active.push_back(icon->GetColor() == Manager().stageIconActiveColor);
    shown.push_back(icon->GetEntity().ActiveSelf());
  }
  // Stage 7 is the second of the group 6 to 10, so two icons are lit.
  EXPECT_EQ(active, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true}));
  // No frame is stepped after this: the assignment itself has to refresh the icons. At a boss
  // stage the last icon alone remains visible.
  GameManager::Stage = 5;
  shown.clear();
  for (auto& icon : Manager().stageIcons) shown.push_back(icon->GetEntity().ActiveSelf());
  EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(Manager().stageIcons.back()->GetColor(), Manager().stageIconActiveColor);
}

TEST_F(StageLoopTest, StagesPastFiftyDrawFromTwelfthToNextToLastWheel) {
  StartPlay(51);
  const int count = static_cast<int>(Manager().circlePrefabs.size());
  std::set<std::string> drawn;
  // With 49 wheels, 37 names are allowed, so 400 even draws are very unlikely to miss one. Each
  // wheel is destroyed before the next is made, so they do not pile up.
  for (int i = 0; i < 400; ++i) {
    Manager().spawnCircle();
    drawn.insert(Wheel()->GetEntity().Name());
    engine::World::Get().Destroy(Wheel()->GetEntity());
  }
  std::set<std::string> allowed(Manager().circlePrefabs.begin() + 11, Manager().circlePrefabs.end() - 1);
  // Equal sets prove both sides: nothing outside the range was drawn and nothing inside it was
  // missed.
  EXPECT_EQ(drawn, allowed);
  EXPECT_FALSE(drawn.count(Manager().circlePrefabs[count - 1]));
}

TEST_F(StageLoopTest, ATapWhileAKnifeFliesThrowsNothingMore) {
  StartPlay();
  ASSERT_TRUE(WaitForKnife());
  Tap();
  Tap();
  Tap();
  // The count stays at 1 while the knife flies; the second knife is made after the first has
  // landed.
  EXPECT_EQ(Manager().totalSpawnKnife, 1);
  ASSERT_TRUE(WaitForKnife());
  EXPECT_EQ(Manager().totalSpawnKnife, 2);
  EXPECT_EQ(Wheel()->hitedKnife.size(), 1u);
}

TEST_F(StageLoopTest, SpentKnivesAreGreyedInOrder) {
  StartPlay();
  BotPlayer bot(*driver_);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(WaitForKnife());
    // The bot does not play here; it only tells when a throw would miss the knives already on the
    // wheel. Without this wait, a throw could end the run.
    ASSERT_TRUE(driver_->RunUntil([&] { return bot.PathIsFree(); }, 10.0));
    Tap();
    ASSERT_TRUE(driver_->RunUntil([&] { return Wheel()->hitedKnife.size() == static_cast<std::size_t>(i + 1); }, 2.0));
  }
  std::vector<bool> greyed;
  for (auto& icon : KnifeCounter::intance->iconList)
    greyed.push_back(icon->GetComponent<engine::UiImage>()->GetColor() == KnifeCounter::intance->deactiveColor);
  EXPECT_EQ(greyed, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(StageLoopTest, BannersFrameTheBossAndTapsDuringPausesThrowNothing) {
  StartPlay(4);
  ASSERT_TRUE(ClearStage());
  // Stage 4 is won: the intro banner stays two seconds while the board is empty.
  ASSERT_EQ(static_cast<int>(GameManager::Stage), 5);
  EXPECT_TRUE(Manager().bossFightStart->ActiveSelf());
  // At one frame a tap, 110 taps take 1.83 s of the banner's two seconds, and the 0.2 s that
  // follow pass its end.
  for (int i = 0; i < 110; ++i) Tap();
  EXPECT_TRUE(Manager().bossFightStart->ActiveSelf());
  EXPECT_EQ(Manager().currentKnife.Get(), nullptr);
  EXPECT_EQ(Manager().currentCircle.Get(), nullptr);
  EXPECT_EQ(static_cast<int>(GameManager::Stage), 5);
  driver_->RunFor(0.2);
  EXPECT_FALSE(Manager().bossFightStart->ActiveSelf());
  ASSERT_NE(Wheel(), nullptr);
  EXPECT_TRUE(Wheel()->isBoss);
  EXPECT_EQ(StageLabel(), "Boss : Iron Jaw");

  ASSERT_TRUE(ClearStage());
  // The stage number has already moved on while the closing banner still shows.
  ASSERT_EQ(static_cast<int>(GameManager::Stage), 6);
  EXPECT_TRUE(Manager().bossFightEnd->ActiveSelf());
  driver_->RunFor(2.1);
  EXPECT_FALSE(Manager().bossFightEnd->ActiveSelf());
  ASSERT_NE(Wheel(), nullptr);
  EXPECT_EQ(Wheel()->GetEntity().Name(), "Wheel06");

  // An ordinary stage change: 0.3 s with no wheel and no banner; taps do nothing.
  ASSERT_TRUE(ClearStage());
  EXPECT_EQ(Manager().currentCircle.Get(), nullptr);
  // 15 taps take 0.25 s of the 0.3 s gap; the next 0.1 s brings the new wheel.
  for (int i = 0; i < 15; ++i) Tap();
  EXPECT_FALSE(Manager().bossFightStart->ActiveSelf());
  EXPECT_FALSE(Manager().bossFightEnd->ActiveSelf());
  driver_->RunFor(0.1);
  ASSERT_NE(Wheel(), nullptr);
  EXPECT_EQ(Wheel()->GetEntity().Name(), "Wheel07");
  ASSERT_TRUE(WaitForKnife());
  // Knife numbers start again at 1 on each new wheel.
  EXPECT_EQ(InHand()->GetEntity().Name(), "Knife1");
}

}  // namespace
}  // namespace game::testing
