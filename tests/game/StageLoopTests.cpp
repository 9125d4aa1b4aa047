/*
 * Checks that the first throw on stage 1 sticks, scores one point and brings the second knife,
 * with one counter icon for each knife of the wheel.
 */
#include "GameFixture.h"

#include "UI/Label.h"

namespace game::testing {
namespace {

using StageLoopTest = GameTest;

TEST_F(StageLoopTest, FirstThrowSticksAndScores) {
  StartPlay();
  ASSERT_NE(Wheel(), nullptr);
  ASSERT_TRUE(WaitForKnife());
  EXPECT_EQ(InHand()->GetEntity().Name(), "Knife1");
  EXPECT_EQ(KnifeCounter::intance->iconList.size(), static_cast<std::size_t>(Wheel()->totalKnife));
  Tap();
  // The flight takes several frames, so the landing is awaited.
  ASSERT_TRUE(driver_->RunUntil([this] { return Wheel()->hitedKnife.size() == 1; }, 2.0));
  EXPECT_EQ(static_cast<int>(GameManager::score), 1);
  ASSERT_TRUE(WaitForKnife());
  EXPECT_EQ(InHand()->GetEntity().Name(), "Knife2");
}

}  // namespace
}  // namespace game::testing
