/*
 * Checks what the records and the gift time leave in the preference store, and what outlives a
 * process or an engine. The record tests go through the GameManager accessors and compare them
 * with the raw stored keys. Two of them fork a child that plays on a given store and then exits or
 * is killed; the parent closes its own store before the fork and opens the child's file
 * afterwards. The last test runs two engines in turn within one process and compares their
 * starting state.
 */
#include <signal.h>
#include <sys/wait.h>

#include "tests/game/GameFixture.h"
#include "game/gameplay/BotPlayer.h"

namespace game::testing {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::system_clock;

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Preferences::Open(folder.Path() / "preferences.sqlite3");
  }
  // Closes whichever store is open by now, which after a child run is the child's file. The folder
  // is a member, so it is destroyed only after this.
  void TearDown() override { engine::Preferences::Close(); }
  testsupport::TempFolder folder;
};

TEST_F(RecordsTest, RecordsDefaultToZeroAndUseTheirStoredKeys) {
  EXPECT_EQ(static_cast<int>(GameManager::HighScore), 0);
  EXPECT_EQ(static_cast<int>(GameManager::HighStage), 0);
  EXPECT_EQ(static_cast<int>(GameManager::SelectedKnifeIndex), 0);
  GameManager::HighScore = 31;
  GameManager::HighStage = 7;
  GameManager::SelectedKnifeIndex = 23;
  EXPECT_EQ(engine::Preferences::GetInt("Player's HighScore"), 31);
  // The stored key says "HighState" although the accessor says HighStage; a changed spelling would
  // no longer find records already saved.
  EXPECT_EQ(engine::Preferences::GetInt("Player's HighState"), 7);
  EXPECT_EQ(engine::Preferences::GetInt("SelectedKnifeIndex"), 23);
  // Nothing is cached: a change made behind the accessor is seen at once.
  engine::Preferences::SetInt("Player's HighScore", 40);
  EXPECT_EQ(static_cast<int>(GameManager::HighScore), 40);
}

TEST_F(RecordsTest, GiftTimeIsStoredAsFileTimeText) {
  GameManager::NextGiftTime = system_clock::time_point{};  // the Unix epoch
  // File time counts steps of 100 ns from the start of 1601. The Unix epoch is 11644473600 seconds
  // later, and times 10,000,000 that gives this text.
  EXPECT_EQ(engine::Preferences::GetString("LastBonusTime"), "116444736000000000");
  const auto later = system_clock::now() + minutes(90);
  GameManager::NextGiftTime = later;
  const system_clock::time_point back = GameManager::NextGiftTime;
  // Steps of 100 ns can drop the clock's finer digits, so the time read back is compared within a
  // microsecond.
  EXPECT_LT(std::chrono::abs(back - later), std::chrono::microseconds(1));
}

TEST_F(RecordsTest, GiftIsAvailableWithoutAStoredTimeAndOnceItsTimeHasPassed) {
  EXPECT_TRUE(GameManager::GiftAvalible());
  GameManager::NextGiftTime = system_clock::now() + minutes(5);
  EXPECT_FALSE(GameManager::GiftAvalible());
  auto left = GameManager::RemendingTimeSpanForGift();
  // The clock runs on between storing and asking, so slightly less than five minutes may be left,
  // but not more.
  EXPECT_GT(left, minutes(5) - seconds(2));
  EXPECT_LE(left, minutes(5));
  GameManager::NextGiftTime = system_clock::now() - seconds(1);
  EXPECT_TRUE(GameManager::GiftAvalible());
  // Time left is not cut off at zero: it turns negative once the gift is due.
  EXPECT_LT(GameManager::RemendingTimeSpanForGift().count(), 0);
}

TEST_F(RecordsTest, UnreadableGiftTimeCountsAsNow) {
  engine::Preferences::SetString("LastBonusTime", "tomorrow");
  EXPECT_TRUE(GameManager::GiftAvalible());
  EXPECT_LT(std::chrono::abs(GameManager::RemendingTimeSpanForGift()), seconds(2));
}

// Plays runs in a child process: `frames` frames of the random bot, then
// either exits normally or kills itself in the middle of a frame.
enum class ChildEnd { Exit, KillBeforeCommit };

// Returns the raw waitpid status, to be read with the WIF macros. The caller must close its store
// first, since an open SQLite connection must not be carried across a fork.
int RunChild(const std::filesystem::path& store, int frames, ChildEnd end) {
  pid_t child = fork();
  if (child == 0) {
    engine::Log::SetEchoToStderr(false);
    engine::Preferences::Open(store);
    {
      // The inner block destroys the engine before the store is closed below.
      engine::HeadlessDriver driver;
      InstallGame(driver.GetEngine());
      AddSpritesOfArtSizes();
      GameRandom::Seed(99);
      engine::SceneManager::LoadSceneNow(SceneNames::GameScene);
      BotPlayer bot(driver, {.mode = BotMode::Safe});
      for (int i = 0; i < frames; ++i) bot.Step();
      // The run ends now: the record is set in this frame and written at its end.
      GameManager::score = 1000;
      GameManager::Stage = 77;
      GamePlayManager::instance->GameOver();
      // SIGKILL cannot be caught, so neither the end of the frame nor any destructor or Close
      // runs.
      if (end == ChildEnd::KillBeforeCommit) raise(SIGKILL);
      driver.Step();
    }
    engine::Preferences::Close();
    // Leaves without the exit handlers inherited from the parent; returning instead would carry on
    // with the test run in the child.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST_F(RecordsTest, BestRecordSurvivesARestartOfTheProgram) {
  auto store = folder.Path() / "restart-child.sqlite3";
  engine::Preferences::Close();
  int status = RunChild(store, 600, ChildEnd::Exit);
  ASSERT_TRUE(WIFEXITED(status));
  // The parent never set these records, so 1000 and 77 can only come from the file.
  engine::Preferences::Open(store);
  EXPECT_EQ(static_cast<int>(GameManager::HighScore), 1000);
  EXPECT_EQ(static_cast<int>(GameManager::HighStage), 77);
}

TEST_F(RecordsTest, AKillBeforeTheWriteLosesNothingStoredBefore) {
  auto store = folder.Path() / "kill-child.sqlite3";
  engine::Preferences::Close();
  engine::Preferences::Open(store);
  GameManager::HighScore = 12;
  GameManager::HighStage = 3;
  GameManager::SelectedKnifeIndex = 4;
  engine::Preferences::Close();

  // The child sets 1000 and 77 but dies before its frame ends, so the 12, 3 and 4 stored earlier
  // must come back.
  int status = RunChild(store, 300, ChildEnd::KillBeforeCommit);
  ASSERT_TRUE(WIFSIGNALED(status));
  engine::Preferences::Open(store);
  EXPECT_EQ(static_cast<int>(GameManager::HighScore), 12);
  EXPECT_EQ(static_cast<int>(GameManager::HighStage), 3);
  EXPECT_EQ(static_cast<int>(GameManager::SelectedKnifeIndex), 4);
}

// What one engine's run leaves (a lost run, a score, the equipped knife, a
// test's clock, draws from the random source) is not the next engine's start.
TEST(GameStateTest, ANewEngineFindsTheRunTheClockAndTheRandomSourceAtTheirStart) {
  std::vector<int> firstDraws;
  {
    engine::HeadlessDriver first;
    for (int i = 0; i < 3; ++i) firstDraws.push_back(GameRandom::RangeInclusive(0, 1'000'000));
    GameManager::isGameOver = true;
    GameManager::score = 12;
    GameManager::Stage = 4;
    GameManager::selectedKnifePrefab = "Knife_07";
    // A clock fixed at the epoch is easy to tell from the real one, which the second engine must
    // be using again.
    GameManager::clock = [] { return system_clock::time_point{}; };
  }
  engine::HeadlessDriver second;
  EXPECT_FALSE(GameManager::isGameOver);
  EXPECT_EQ(static_cast<int>(GameManager::score), 0);
  EXPECT_EQ(static_cast<int>(GameManager::Stage), 0);
  EXPECT_EQ(GameManager::selectedKnifePrefab, "");
  EXPECT_NE(GameManager::Now(), system_clock::time_point{});
  std::vector<int> secondDraws;
  for (int i = 0; i < 3; ++i) secondDraws.push_back(GameRandom::RangeInclusive(0, 1'000'000));
  // Neither engine is seeded here, so equal draws mean the source restarted; three numbers out of
  // a million hardly match by chance.
  EXPECT_EQ(secondDraws, firstDraws);
}

}  // namespace
}  // namespace game::testing
