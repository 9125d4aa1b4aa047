/*
 * Plays a run to its end, from a knife striking another knife through the delayed game-over view
 * to the ways out of it: restart, home and the rewarded advertisement. Most tests get there
 * through EndRun, which throws at a nearly still wheel with a knife in the path, then step the
 * headless driver and read the static GameManager state, the labels and the toast state. Endings
 * and scene loads are counted from the engine log, so these checks depend on the exact text of the
 * logged lines. Tests that restart take the load count before the tap and then watch whether it
 * grows.
 */
#include "tests/game/support/FrontendFixture.h"

#include "engine/UI/Label.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/toasts/ToastHelper.h"

namespace game::testing {
namespace {

using RunEndTest = FrontendTest;

// Inactive objects are searched too, so a label can be read while its view is hidden. The name
// must exist and its object must carry a Label, as neither lookup is checked.
std::string Text(const char* name) { return engine::World::Get().Find(name, engine::FindMode::IncludeInactive)->GetComponent<engine::Label>()->Text(); }

// Callers compare this with a count taken before the action, so loads already in the log do not
// matter.
std::size_t SceneLoads() {
  std::size_t n = 0;
  for (auto& line : engine::Log::Lines()) n += line.text == "Scene loaded: GameScene";
  return n;
}

// The two spaces after "Game" belong to the match; the logged text has to agree to the letter.
std::size_t Endings() {
  std::size_t n = 0;
  for (auto& line : engine::Log::Lines()) n += line.text == "Game  Over from Knife";
  return n;
}

// A slow wheel with a knife sitting at the bottom: the first throw hits it.
void StartOnAKnifeBelow(GameTest& t) {
  // The wheel turns 2 degrees in 2 seconds, so the knife laid at 90, the bottom, is still in the
  // path when the throw arrives. An apple chance of 0 keeps apples out of the way.
  t.StartPlayOn(GameTest::AddWheel("KnifeBelow", "WheelLog1",
                                   {{"RandomRotation", {{{"time", 2.0}, {"z", -2}, {"curve", {{0, 0, 1, 1}, {1, 1, 1, 1}}}}}},
                                    {"RandomLevels", {{{"applePosibility", 0}, {"KnifeAngles", {90}}}}}}));
}

TEST_F(RunEndTest, KnifeOnKnifeEndsTheRunOnceAndTheViewFollowsHalfASecondLater) {
  StartOnAKnifeBelow(*this);
  ASSERT_TRUE(WaitForKnife());
  auto* thrown = InHand();
  Tap();
  ASSERT_TRUE(driver_->RunUntil([] { return static_cast<bool>(GameManager::isGameOver); }, 2.0));
  EXPECT_TRUE(thrown->isHitted);
  EXPECT_EQ(Endings(), 1u);
  // Neither the knife laid on the wheel nor the thrown one that struck it counts as stuck, which
  // is why the score stays 0 below.
  EXPECT_EQ(Wheel()->hitedKnife.size(), 0u);
  auto& view = *Manager().gameOverView;
  const float turned = Wheel()->GetTransform().LocalRotation();
  // Taps in the half second before the view: nothing thrown, nothing counted.
  for (int i = 0; i < 28; ++i) Tap();
  // The taps must end just short of the half second and the next 0.05 s must pass it. At one frame
  // of 1/60 s a tap, 28 taps take 0.47 s and the view is due by 0.52 s.
  EXPECT_FALSE(view.ActiveSelf());
  driver_->RunFor(0.05);
  EXPECT_TRUE(view.ActiveSelf());
  for (int i = 0; i < 60; ++i) Tap();
  // No second knife is made after the hit, and the manager still holds the one that ended the run.
  EXPECT_EQ(Manager().totalSpawnKnife, 1);
  EXPECT_EQ(Manager().currentKnife.Get(), thrown);
  EXPECT_EQ(static_cast<int>(GameManager::score), 0);
  EXPECT_EQ(Endings(), 1u);
  EXPECT_NE(Wheel()->GetTransform().LocalRotation(), turned);  // the wheel turns on behind the view
  EXPECT_EQ(Text("gameOverSocreLbl"), "0");
  EXPECT_EQ(Text("gameOverStageLbl"), "Stage 1");
  EXPECT_TRUE(GeneralFunction::intance->CurrencyUIActive());
}

struct RecordCase {
  const char* what;
  int storedBest;  // -1: nothing stored
  int storedStage;
  int score;
  int stage;
  bool newBest;
  int bestAfter;
  int stageAfter;
};

// The popup is called directly, without playing a run, so score and stage can be set freely. The
// score alone decides: 20 against a stored 20 takes the record and moves the stage from 4 to 6,
// while 19 at stage 9 leaves both values alone.
TEST_F(RunEndTest, BestRecordIsTakenWhenTheScoreReachesIt) {
  const RecordCase cases[] = {
      {"first run, even at 0", -1, 0, 0, 1, true, 0, 1},
      {"equal to the best", 20, 4, 20, 6, true, 20, 6},
      {"above the best", 20, 4, 21, 3, true, 21, 3},
      {"below the best at a higher stage", 20, 4, 19, 9, false, 20, 4},
  };
  StartPlay();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one scene, so the record saved by the case before has to go first; otherwise
    // the first-run case could not stand for an empty store.
    engine::Preferences::DeleteAll();
    if (c.storedBest >= 0) {
      GameManager::HighScore = c.storedBest;
      GameManager::HighStage = c.storedStage;
    }
    // Score and stage must be in place before the popup call, which compares and stores them.
    GameManager::score = c.score;
    GameManager::Stage = c.stage;
    Manager().showGameOverPopup();
    EXPECT_EQ(Manager().newBestScore->ActiveSelf(), c.newBest);
    EXPECT_EQ(static_cast<int>(GameManager::HighScore), c.bestAfter);
    EXPECT_EQ(static_cast<int>(GameManager::HighStage), c.stageAfter);
    EXPECT_EQ(Text("gameOverBestLbl"), "BEST " + std::to_string(c.bestAfter));
  }
}

// Ends a run on the test wheel and waits for the view.
void EndRun(GameTest& t) {
  StartOnAKnifeBelow(t);
  // A failed ASSERT leaves only this helper, and the calling test goes on after it.
  ASSERT_TRUE(t.WaitForKnife());
  t.Tap();
  // The 3 seconds cover the knife's flight and the half second before the view.
  ASSERT_TRUE(t.driver_->RunUntil([&] { return t.Manager().gameOverView->ActiveSelf(); }, 3.0));
  t.driver_->Step();
}

TEST_F(RunEndTest, RestartStartsAFreshRun) {
  EndRun(*this);
  // Taken after EndRun, so the loads that led to this run are not mistaken for the restart.
  const auto loads = SceneLoads();
  TapElement("RestartButton");
  ASSERT_TRUE(driver_->RunUntil([&] { return SceneLoads() > loads; }, 1.0));
  driver_->Step();
  EXPECT_FALSE(GameManager::isGameOver);
  EXPECT_EQ(static_cast<int>(GameManager::score), 0);
  EXPECT_EQ(static_cast<int>(GameManager::Stage), 1);
  EXPECT_FALSE(Manager().gameOverView->ActiveSelf());
  EXPECT_FALSE(GeneralFunction::intance->CurrencyUIActive());  // play shows no currency bar
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
}

TEST_F(RunEndTest, HomeGoesBackToTheHomeSceneWithTheSameShell) {
  // The pointer is kept to show that the shell outlives the scene change and that the home scene
  // adds no second one.
  auto* shell = GeneralFunction::intance.Get();
  EndRun(*this);
  TapElement("BackToHomeButton");
  ASSERT_TRUE(driver_->RunUntil([] { return engine::SceneManager::ActiveScene() == "HomeScene"; }, 1.0));
  driver_->Step(2);
  EXPECT_EQ(GeneralFunction::intance.Get(), shell);
  EXPECT_EQ(engine::World::Get().FindObjectsOfType<GeneralFunction>().size(), 1u);
  EXPECT_TRUE(shell->CurrencyUIActive());
  // The gameplay manager belongs to the scene that was left, so its instance reads null here.
  EXPECT_EQ(GamePlayManager::instance.Get(), nullptr);
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
}

// The panel's buttons are scene objects of their own: a click after the panel
// has gone must reach nothing of it.
TEST_F(RunEndTest, ButtonsOutlivingTheirPanelNoLongerActForIt) {
  EndRun(*this);
  auto* panel = engine::World::Get().FindObjectOfType<GameEndPanel>(engine::FindMode::IncludeInactive);
  ASSERT_NE(panel, nullptr);
  // Destroys the panel component and not the button's object, so the button can still be tapped.
  engine::World::Get().Destroy(*panel);
  driver_->Step();
  const auto loads = SceneLoads();
  TapElement("RestartButton");
  driver_->Step(5);
  EXPECT_EQ(SceneLoads(), loads);
  EXPECT_TRUE(GameManager::isGameOver);
}

TEST_F(RunEndTest, AnInterstitialShownOnLeavingHoldsTheWaitMessageHalfASecond) {
  ads.interstitialShown = true;
  EndRun(*this);
  const auto loads = SceneLoads();
  TapElement("RestartButton");
  ASSERT_TRUE(driver_->RunUntil([] { return ToastHelper::IsMessageStoppingGameShown(); }, 0.5));
  // Together the two waits bracket the half second: no load 0.4 s after the message is first seen,
  // and a load within the next 0.3 s.
  driver_->RunFor(0.4);
  EXPECT_EQ(SceneLoads(), loads);
  ASSERT_TRUE(driver_->RunUntil([&] { return SceneLoads() > loads; }, 0.3));
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
}

TEST_F(RunEndTest, WatchingTheAdvertisementPaysAndLeavingThenSkipsTheInterstitial) {
  ads.rewardConfirmed = true;
  ads.interstitialShown = true;
  EndRun(*this);
  const int coins = CurrencyManager::Instance().Coin();
  for (int watch = 0; watch < 2; ++watch) {
    TapElement("WatchAdButton");
    ASSERT_TRUE(WaitMessageComesDown());
    driver_->Step(2);
  }
  EXPECT_EQ(CurrencyManager::Instance().Coin(), coins + 100);  // each confirmed reward pays again
  const auto loads = SceneLoads();
  TapElement("RestartButton");
  // The limit of 0.1 s is shorter than the half second an interstitial holds the message, so a
  // load within it shows that the interstitial was skipped, although one is set up as available.
  ASSERT_TRUE(driver_->RunUntil([&] { return SceneLoads() > loads; }, 0.1));
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
}

TEST_F(RunEndTest, WithoutAdvertisementsTheRewardFailsAndPaysNothing) {
  EndRun(*this);
  const int coins = CurrencyManager::Instance().Coin();
  TapElement("WatchAdButton");
  ASSERT_TRUE(WaitMessageComesDown());
  driver_->Step();
  EXPECT_EQ(CurrencyManager::Instance().Coin(), coins);
  EXPECT_EQ(ToastHelper::CurrentToast(), "No Ads Available");
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
  // A failed reward must not be remembered as a watched advertisement.
  EXPECT_FALSE(Manager().gameOverView->GetComponent<GameEndPanel>()->hasWatchedRewardAd);
}

}  // namespace
}  // namespace game::testing
