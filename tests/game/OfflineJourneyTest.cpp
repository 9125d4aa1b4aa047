// A player's journey in the real window (Xvfb on the test machine) with no
// back-end: loading, home, a run lost on a knife, home again, then the
// program started again on the same device. Taps go in at places of the
// 540 x 960 reference layout; each step's frame is kept as a PNG under the
// build folder and checked at chosen pixels. Skipped without a display.
#include <gtest/gtest.h>

#include "engine/Scene/SceneManager.h"
#include "engine/Storage/Preferences.h"
#include "game/SceneNames.h"
#include "game/frontend/CurrencyManager.h"
#include "game/gameplay/GameManager.h"
#include "tests/game/support/WindowTest.h"

// The X11 and GL driver libraries keep allocations past SDL_Quit.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace game::testing {
namespace {

class OfflineJourneyTest : public WindowTest {
 protected:
  OfflineJourneyTest() : WindowTest("offline journey", WOODSPIN_SCREENSHOT_DIR, "journey-") {}

  // Quits and starts again: a new engine and a new run of the SDK on the same stored data.
  void Relaunch() {
    driver_.reset();
    const auto file = device_->Folder() / "preferences.sqlite3";
    engine::Preferences::Close();
    engine::Preferences::Open(file);
    ASSERT_EQ(Launch(), "");
  }
  void TapAt(float x, float y) {
    driver_->Tap({x, y});
    Steps(2);
  }
};

TEST_F(OfflineJourneyTest, HomePlayLoseHomeAndTheRecordOutlivesARestart) {
  FinishStartUp(30);
  auto home = Shot("1-home");
  auto play = At(home, 270, 630);  // the green play button
  EXPECT_GT(play.g, play.r + 40);

  TapAt(270, 630);
  ASSERT_TRUE(StepUntil([] { return engine::SceneManager::ActiveScene() == SceneNames::GameScene; }, 240));
  Steps(90);
  Shot("2-play");

  // Taps as fast as the knives come: one soon strikes a stuck knife.
  ASSERT_TRUE(StepUntil(
      [&] {
        driver_->Tap({270.f, 700.f});
        return static_cast<bool>(GameManager::isGameOver);
      },
      60 * 120));
  Steps(90);
  auto over = Shot("3-game-over");
  auto panel = At(over, 100, 470);  // the cream game-over panel
  EXPECT_GT(panel.r, 190);
  EXPECT_GT(panel.g, 160);
  const int best = GameManager::HighScore;
  const int coins = CurrencyManager::Instance().Coin();
  EXPECT_GT(best, 0);

  Relaunch();
  FinishStartUp(30);
  auto again = Shot("4-home-after-restart");
  EXPECT_EQ(static_cast<int>(GameManager::HighScore), best);
  EXPECT_EQ(CurrencyManager::Instance().Coin(), coins);
  auto playAgain = At(again, 270, 630);
  EXPECT_GT(playAgain.g, playAgain.r + 40);
}

}  // namespace
}  // namespace game::testing
