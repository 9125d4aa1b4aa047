#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "tests/game/GameFixture.h"

namespace game::testing {
namespace {

// What the game holds as its stored records, as the frame being drawn shows them.
struct Shown {
  int frame = 0;
  int highScore = 0;
  int highStage = 0;
  int selectedKnife = 0;
};

Shown Current(int frame) {
  return {frame, static_cast<int>(GameManager::HighScore), static_cast<int>(GameManager::HighStage),
          static_cast<int>(GameManager::SelectedKnifeIndex)};
}

// Sends the records of every frame to the parent while the frame is drawn:
// a record the child reported may already be on the player's screen.
class ShownReporter final : public engine::FrameSystem {
 public:
  explicit ShownReporter(int fd) : fd_(fd) {}
  void Render() override {
    auto shown = Current(++frame_);
    if (write(fd_, &shown, sizeof shown) != sizeof shown) _exit(3);
  }

 private:
  int fd_;
  int frame_ = 0;
};

// The game on its own stored preferences: short runs of random taps, each
// restarted after its game-over view, and another knife equipped after each
// run, so that stored records keep changing. The child first reports what it
// loaded, then every frame it draws.
[[noreturn]] void PlayForever(const std::filesystem::path& store, int fd, std::uint32_t seed) {
  engine::Log::SetEchoToStderr(false);
  engine::Preferences::Open(store);
  auto loaded = Current(0);
  if (write(fd, &loaded, sizeof loaded) != sizeof loaded) _exit(3);
  engine::HeadlessDriver driver;
  engine::Preferences::InstallFlush(driver.GetEngine());
  InstallGame(driver.GetEngine());
  AddSpritesOfArtSizes();
  GameRandom::Seed(seed);
  driver.GetEngine().AddSystem<ShownReporter>(fd);
  engine::SceneManager::LoadSceneNow(SceneNames::GameScene);
  BotPlayer random(driver, {.mode = BotMode::Random, .tapChance = 0.2f, .seed = seed});
  for (;;) {
    while (!GameManager::isGameOver) random.Step();
    driver.Step(40);
    GameManager::SelectedKnifeIndex = (GameManager::SelectedKnifeIndex + 1) % 20;
    GamePlayManager::instance->RestartGame(false).Forget();
    driver.Step(2);
  }
}

// Kills the game at random moments of play, again and again on the same
// stored preferences. Every record that a drawn frame showed was stored
// before it was drawn, so each restart finds at least what the last frame of
// the killed game showed, and the store always opens.
TEST(KillDuringPlayTest, EveryRestartFindsWhatTheKilledGameLastShowed) {
  testsupport::TempFolder folder;
  const auto store = folder.Path() / "preferences.sqlite3";
  std::mt19937 random(20261230);
  std::uniform_int_distribution<int> framesBeforeKill(1, 1200);
  Shown lastShown;
  int changes = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const auto seed = static_cast<std::uint32_t>(random());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      PlayForever(store, fds[1], seed);
    }
    close(fds[1]);
    Shown shown;
    ASSERT_EQ(read(fds[0], &shown, sizeof shown), static_cast<ssize_t>(sizeof shown)) << "the child did not start";
    // A change stored in the killed frame may not have been drawn yet: a restart
    // may be one change ahead of the screen, never behind it.
    EXPECT_GE(shown.highScore, lastShown.highScore) << "a restart lost the best score it had shown";
    if (shown.highScore == lastShown.highScore) {
      EXPECT_EQ(shown.highStage, lastShown.highStage);
    }
    EXPECT_TRUE(shown.selectedKnife == lastShown.selectedKnife || shown.selectedKnife == (lastShown.selectedKnife + 1) % 20)
        << "a restart lost the knife it had shown: " << shown.selectedKnife << " after " << lastShown.selectedKnife;
    const int frames = framesBeforeKill(random);
    int frame = 0;
    Shown next;
    auto readOne = [&] { return read(fds[0], &next, sizeof next) == static_cast<ssize_t>(sizeof next); };
    while (frame < frames && readOne()) {
      frame = next.frame;
      changes += next.highScore != shown.highScore || next.selectedKnife != shown.selectedKnife;
      shown = next;
    }
    kill(child, SIGKILL);
    // What the child drew before it died is still in the pipe.
    while (readOne()) shown = next;
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
    lastShown = shown;
  }
  EXPECT_GT(changes, 10) << "the runs changed too few records to test anything";
  engine::Preferences::Open(store);
  EXPECT_GE(static_cast<int>(GameManager::HighScore), lastShown.highScore);
  engine::Preferences::Close();
}

}  // namespace
}  // namespace game::testing
