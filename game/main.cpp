// The game program: the play scene in a window, or headless for tests and tools.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "App/HeadlessDriver.h"
#include "Core/Log.h"
#include "Core/Settings.h"
#include "GameApp.h"
#include "Scene/SceneManager.h"
#include "gameplay/BotPlayer.h"

namespace {

int RunHeadless(double seconds, bool bot) {
  engine::HeadlessDriver driver;
  game::InstallGame(driver.GetEngine());
  engine::SceneManager::LoadSceneNow("GameScene");
  game::BotPlayer player(driver, {.mode = game::BotMode::Safe});
  const int frames = static_cast<int>(seconds / driver.FrameSeconds());
  for (int i = 0; i < frames && !driver.GetEngine().QuitRequested(); ++i) {
    if (bot) {
      player.Step();
    } else {
      driver.Step();
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> rest;
  try {
    engine::Settings::Current().ApplyArguments(argc, argv, &rest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "woodspin: %s\n", e.what());
    return 2;
  }
  bool headless = false, bot = false;
  double seconds = 10.0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--headless") headless = true;
    else if (rest[i] == "--bot") bot = true;
    else if (rest[i] == "--seconds" && i + 1 < rest.size()) seconds = std::stod(rest[++i]);
  }
  engine::Log::SetMinimumStderrLevel(engine::LogLevel::Warning);
  try {
    // FIXME: the window driver is still landing; until then the program runs headless.
    (void)headless;
    return RunHeadless(seconds, bot);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "woodspin: %s\n", e.what());
    return 1;
  }
}
