/*
 * Plays long runs with a bot and checks frame by frame that the score, the knives thrown and the
 * greyed counter icons agree, and that finished stages leave no objects behind. RunWatcher holds
 * what has to be remembered between frames; it takes a change of wheel pointer as a change of
 * stage and moves the old wheel's stuck knives into a running total. One test has the safe bot
 * clear 200 stages, the other lets random taps end six runs. The watcher's assertions are fatal
 * but leave only the function they stand in, so the tests ask HasFatalFailure after calling it.
 */
#include "tests/game/GameFixture.h"

#include "engine/UI/UiImage.h"
#include "game/gameplay/BotPlayer.h"

namespace game::testing {
namespace {

std::size_t SubtreeSize(const engine::Entity& e) {
  std::size_t n = 1;
  for (auto* child : e.Children()) n += SubtreeSize(*child);
  return n;
}

// What a run must keep true in every frame.
class RunWatcher {
 public:
  // Call this after each frame: the old wheel's final count is known only from the last call that
  // saw it.
  void Check(GamePlayManager& manager) {
    auto* wheel = manager.currentCircle.Get();
    // A finished wheel is added once, even with a gap between wheels. With 5 knives stuck, the
    // change from wheel to null adds 5; the later change from null to the next wheel adds nothing,
    // because lastWheel_ is null by then.
    if (wheel != lastWheel_) {
      // A new stage: everything of the last one is gone but its apples' last seconds.
      if (lastWheel_ || !wheel) finishedScore_ += lastStuck_;
      lastWheel_ = wheel;
      if (wheel) CheckNothingLeft(manager, *wheel);
    }
    if (!wheel) return;
    lastStuck_ = static_cast<int>(wheel->hitedKnife.size());
    ASSERT_EQ(static_cast<int>(GameManager::score), finishedScore_ + lastStuck_) << "score equals the knives stuck";

    auto* inHand = manager.currentKnife.Get();
    // The spawn count already includes the knife waiting in hand, so it is taken off to get the
    // knives thrown. With 3 spawned and one in hand, 2 are thrown, and a wheel of 5 has 3 waiting.
    const bool waitingInHand = inHand && !inHand->isFire && inHand->GetEntity().Parent() == manager.KnifeSpawnPoint.Get();
    const int thrown = manager.totalSpawnKnife - (waitingInHand ? 1 : 0);
    const int waiting = wheel->totalKnife - thrown;
    ASSERT_GE(waiting, 0);
    auto& icons = KnifeCounter::intance->iconList;
    if (static_cast<int>(icons.size()) != wheel->totalKnife) return;  // the counter of this stage is not made yet
    int greyed = 0;
    for (auto& icon : icons) {
      auto* image = icon->GetComponent<engine::UiImage>();
      if (image->GetColor() == KnifeCounter::intance->deactiveColor) ++greyed;
    }
    ASSERT_EQ(greyed, thrown) << "greyed icons are the knives thrown";
    ASSERT_EQ(greyed + (wheel->totalKnife - greyed), thrown + waiting);
    // Stuck knives may lag behind thrown ones while a knife is in flight.
    ASSERT_LE(lastStuck_, thrown);
  }

  int FinishedScore() const { return finishedScore_; }

 private:
  // The objects that belong to no stage stay the same in number from stage to stage.
  void CheckNothingLeft(GamePlayManager& manager, Circle& wheel) {
    // Only apples without a parent are counted here; those still on the wheel are already in its
    // subtree and would be subtracted twice.
    std::size_t apples = 0;
    for (auto* apple : engine::World::Get().FindAllWithTag("Apple")) {
      if (!apple->Parent() || apple->Parent() != &wheel.GetEntity()) apples += apple->Parent() ? 0 : SubtreeSize(*apple);
    }
    std::size_t inHand = 0;
    for (auto* knife : manager.KnifeSpawnPoint->Children()) inHand += SubtreeSize(*knife);
    // What differs between stages is taken off: the wheel with its load, loose apples, the knife
    // in hand and the icons, whose number follows the wheel's knife count. The rest has to stay
    // constant.
    const std::size_t outside = engine::World::Get().EntityCount() - SubtreeSize(wheel.GetEntity()) - apples - inHand -
                                KnifeCounter::intance->iconList.size();
    // Zero means no baseline yet; the first wheel seen sets it.
    if (baseline_ == 0) baseline_ = outside;
    ASSERT_EQ(outside, baseline_) << "objects of finished stages are gone";
  }

  // Compared but never dereferenced, since the wheel may be gone by the next call.
  Circle* lastWheel_ = nullptr;
  int lastStuck_ = 0;
  int finishedScore_ = 0;
  std::size_t baseline_ = 0;
};

using SoakTest = GameTest;

TEST_F(SoakTest, SafeBotClearsTwoHundredStagesKeepingTheRunsInvariants) {
  StartPlay();
  BotPlayer bot(*driver_, {.mode = BotMode::Safe});
  RunWatcher watcher;
  // One hour of play at 60 frames a second. A stage that never ends stops the loop here, and the
  // stage check after it then fails.
  const int maxFrames = 60 * 60 * 60;
  int frames = 0;
  while (GameManager::Stage <= 200 && frames++ < maxFrames) {
    bot.Step();
    watcher.Check(Manager());
    ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "at stage " << static_cast<int>(GameManager::Stage);
    ASSERT_FALSE(GameManager::isGameOver) << "the safe bot hit a knife at stage " << static_cast<int>(GameManager::Stage);
  }
  EXPECT_EQ(static_cast<int>(GameManager::Stage), 201);
}

TEST_F(SoakTest, RandomTapsEndEachRunOnceAndCountEveryKnifeOnce) {
  StartPlay();
  BotPlayer bot(*driver_, {.mode = BotMode::Random, .tapChance = 0.15f, .seed = 7});
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // The score starts again at 0 with each run, so the watcher's total must too. The log is
    // cleared for the same reason: one ending is expected per run.
    RunWatcher watcher;
    engine::Log::Clear();
    ASSERT_TRUE(driver_->RunUntil(
        [&] {
          bot.Step();
          watcher.Check(Manager());
          // Stopping on a failed check as well keeps a broken run from going on for the full 600
          // seconds.
          return GameManager::isGameOver || ::testing::Test::HasFatalFailure();
        },
        600.0));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    auto& view = *Manager().gameOverView;
    EXPECT_FALSE(view.ActiveSelf());
    const int totalSpawned = Manager().totalSpawnKnife;
    const int score = GameManager::score;
    // Taps keep coming through the half second before the view and after it.
    for (int i = 0; i < 90; ++i) bot.Step();
    EXPECT_TRUE(view.ActiveSelf());
    EXPECT_EQ(Manager().totalSpawnKnife, totalSpawned);
    EXPECT_EQ(static_cast<int>(GameManager::score), score);
    std::size_t endings = 0;
    for (auto& line : engine::Log::Lines()) endings += line.text == "Game  Over from Knife";
    EXPECT_EQ(endings, 1u);
    // Leaving shows an interstitial first (without an ad network the SDK's null object reports one shown).
    Manager().RestartGame(false).Forget();
    // The next pass needs a live run, so wait until the restart has cleared the game-over flag.
    ASSERT_TRUE(driver_->RunUntil([] { return !GameManager::isGameOver; }, 2.0));
  }
}

}  // namespace
}  // namespace game::testing
