// The bot plays in the window as it does headless, so a person can watch
// it: its taps reach the game through the window driver. Skipped when no
// window can be opened.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/App/WindowDriver.h"
#include "tests/game/GameFixture.h"

// The X11 driver libraries keep allocations past SDL_Quit (see the engine's window tests).
extern "C" int __lsan_is_turned_off() { return 1; }

namespace game::testing {
namespace {

TEST(WindowBotTest, TheBotThrowsKnivesInTheWindowFrameAfterFrame) {
  std::unique_ptr<engine::WindowDriver> driver;
  try {
    driver = std::make_unique<engine::WindowDriver>(engine::WindowDef{.title = "bot in the window", .windowHeight = 480});
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << e.what();
  }
  engine::Log::SetEchoToStderr(false);
  FreshDevice device;
  InstallGame(driver->GetEngine());
  AddSpritesOfArtSizes();
  GameRandom::Seed(1234);
  engine::SceneManager::LoadSceneNow(SceneNames::GameScene);
  BotPlayer bot(*driver);
  for (int i = 0; i < 600 && !driver->QuitRequested(); ++i) bot.Step();
  EXPECT_GE(bot.Taps(), 5);
  EXPECT_GE(GameManager::score, 5);
  EXPECT_FALSE(GameManager::isGameOver);
  driver.reset();
}

}  // namespace
}  // namespace game::testing
