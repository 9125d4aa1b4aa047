// The game program: the play scene in a window, or headless (tests, tools,
// screenshots) with the fixed-delta driver.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/App/WindowDriver.h"
#include "engine/Audio/AudioSystem.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "game/GameApp.h"
#include "game/SceneNames.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/popups/LoadingUI.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/SdkApp.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Scene/SceneManager.h"
#include "game/gameplay/BotPlayer.h"
#include "game/gameplay/GameManager.h"
#include "sdk/TestScreens/SdkTestScene.h"

namespace {

// A negative seconds value means that none was given; both run functions test for that.
struct Options {
  bool headless = false;
  bool bot = false;
  bool randomBot = false;
  double seconds = -1.0;  // headless: 30 s unless given; window: until closed
  std::string screenshot;
  std::string scene = game::SceneNames::HomeScene;
};

void Usage() {
  std::fprintf(stderr,
               "usage: woodspin [--headless] [--bot | --random-bot] [--seconds S] [--screenshot FILE.png] "
               "[--scene NAME] [--set key=value]\n");
}

// The developer scene of the SDK's test screens exists only in debug mode.
void LoadFirstScene(const Options& options) {
  // Registration comes before the lookup below, so that the developer scene can be found by name.
  // The returned flag only decides whether the error text adds the hint about debug mode.
  const bool debug = Zorbel::SDK::Ads::TestScreens::RegisterSdkTestScene(game::SceneNames::HomeScene);
  if (!engine::SceneManager::IsRegistered(options.scene)) {
    throw std::runtime_error("no scene named " + options.scene +
                             (debug ? "" : " (the developer scene needs --set ZorbelConfig.isDebugMode=true)"));
  }
  engine::SceneManager::LoadSceneNow(options.scene);
}

// Opens the first scene: "HomeScene", whose start-up object logs in, unless
// --scene names another. A bot then waits for the loading screen to close and
// presses play, as a player would.
template <class Step>
void StartGame(const Options& options, Step step) {
  // The hooks are registered before the first scene loads, so that load is covered as well.
  Zorbel::SDK::Ads::ZorbelSupport::RegisterLoadHooks();
  LoadFirstScene(options);
  if (!options.bot && !options.randomBot) return;
  // Reads as not started while no GeneralFunction exists yet, so the wait below also covers the
  // frames before it appears.
  auto started = [] {
    auto* shell = game::GeneralFunction::intance.Get();
    return shell && shell->StartUpFinished();
  };
  // Gives up after 60 * 60 = 3600 steps, which is one minute at the window's 1/60 s step. The play
  // scene is then requested even if start-up never finished, so a bot run can't hang here.
  for (int i = 0; i < 60 * 60 && !started(); ++i) step();
  engine::SceneManager::LoadScene(game::SceneNames::GameScene);
  step();
}

// The casts make each argument a plain int, as %d requires in a variadic call.
void Report() {
  std::printf("stage %d, score %d, best %d (stage %d)%s\n", static_cast<int>(game::GameManager::Stage),
              static_cast<int>(game::GameManager::score), static_cast<int>(game::GameManager::HighScore),
              static_cast<int>(game::GameManager::HighStage), game::GameManager::isGameOver ? ", game over" : "");
}

// Runs without a window or sound output. The audio system and the SDK are set up before the game
// is installed, and the first scene opens only after that. Steps spent in StartGame waiting for
// the loading screen aren't counted in the requested seconds.
int RunHeadless(const Options& options) {
  engine::HeadlessDriver driver;
  auto& engine = driver.GetEngine();
  engine.AddSystem<engine::AudioSystem>(engine::AudioDef::FromSettings(engine::Settings::Current(),
                                                                       engine::AudioBackendKind::Null));
  Zorbel::SDK::Ads::InstallSdk(engine);
  game::InstallGame(engine);
  StartGame(options, [&driver] { driver.Step(); });
  game::BotPlayer bot(driver, {.mode = options.randomBot ? game::BotMode::Random : game::BotMode::Safe});
  const double seconds = options.seconds >= 0.0 ? options.seconds : 30.0;
  // The division is cut to whole frames, so a partial last frame is dropped, and --seconds 0 plays
  // no frames but still prints the report.
  const int frames = static_cast<int>(seconds / driver.FrameSeconds());
  for (int i = 0; i < frames && !engine.QuitRequested(); ++i) {
    // The bot was given the driver, and its Step takes the place of the driver's own for that
    // frame.
    if (options.bot || options.randomBot) {
      bot.Step();
    } else {
      driver.Step();
    }
  }
  Report();
  if (!options.screenshot.empty()) {
    // Only the last frame is drawn: software drawing of every frame would be slow.
    auto& render = engine.AddSystem<engine::RenderSystem>();
    // The render system was added just now and has drawn nothing yet, so one more frame is needed
    // before there is a picture to save. The report is printed first and doesn't include this
    // frame.
    driver.Step();
    render.SaveScreenshot(options.screenshot);
  }
  return 0;
}

// Opens the window, installs the same parts as the headless run and plays in one of three ways: a
// fixed number of frames, the driver's own loop with a bot, or that loop alone.
int RunWindow(const Options& options) {
  // The loading screen's art decodes while the window opens.
  engine::WindowDriver driver(engine::WindowDef{.whileOpening = [&options] {
    // Templates load here during opening, which is why InstallGame is told below that they are
    // AlreadyLoaded. The two must change together, or the templates would be loaded twice or not
    // at all.
    game::LoadGameTemplates();
    if (options.scene == game::SceneNames::HomeScene) game::LoadingUI::DecodeArtAhead();
  }});
  driver.GetEngine().AddSystem<engine::AudioSystem>(
      engine::AudioDef::FromSettings(engine::Settings::Current(), engine::AudioBackendKind::Mixer));
  Zorbel::SDK::Ads::InstallSdk(driver.GetEngine());
  game::InstallGame(driver.GetEngine(), game::GameTemplates::AlreadyLoaded);
  StartGame(options, [&driver] { driver.Step(1.f / 60.f); });
  // The bot plays the window's frames, so a person can watch it.
  const bool botPlays = options.bot || options.randomBot;
  game::BotPlayer bot(driver, {.mode = options.randomBot ? game::BotMode::Random : game::BotMode::Safe});
  if (options.seconds >= 0.0) {
    // Time is counted in frames of 1/60 s, not by the clock: 2.5 seconds gives 150 frames. Closing
    // the window ends the loop sooner.
    const int frames = static_cast<int>(options.seconds * 60.0);
    for (int i = 0; i < frames && !driver.QuitRequested(); ++i) {
      if (botPlays) {
        bot.Step();
      } else {
        driver.Step(1.f / 60.f);
      }
    }
  } else if (botPlays) {
    // Run owns the frame loop here, so the bot acts through a callback before each frame instead
    // of stepping the driver itself.
    driver.Run([&bot] { bot.BeforeFrame(); });
  } else {
    driver.Run();
  }
  Report();
  if (!options.screenshot.empty()) driver.GetRenderSystem().SaveScreenshot(options.screenshot);
  return 0;
}

}  // namespace

// Returns 0 after a finished run, 1 when the run throws and 2 when the command line or the
// settings are wrong. Usage is printed only in the last case.
int main(int argc, char** argv) {
  std::vector<std::string> rest;
  Options options;
  try {
    // Settings take their arguments first and leave the others in rest, which the loop below reads
    // as program options.
    engine::Settings::Current().ApplyArguments(argc, argv, &rest);
    engine::Settings::Current().Check(game::GameSettings());
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const auto& arg = rest[i];
      if (arg == "--headless") {
        options.headless = true;
      } else if (arg == "--bot") {
        options.bot = true;
      } else if (arg == "--random-bot") {
        // If both bot options are given, the random mode wins, because the run functions test
        // randomBot when they choose the mode.
        options.randomBot = true;
      } else if (arg == "--seconds" && i + 1 < rest.size()) {
        // The value is consumed by ++i. A trailing --seconds without a value fails the size test
        // and ends in the usage text, and text that isn't a number makes std::stod throw, which
        // the handler below turns into exit code 2.
        options.seconds = std::stod(rest[++i]);
      } else if (arg == "--scene" && i + 1 < rest.size()) {
        // The name isn't checked here; an unknown scene throws later in LoadFirstScene and ends
        // with exit code 1.
        options.scene = rest[++i];
      } else if (arg == "--screenshot" && i + 1 < rest.size()) {
        options.screenshot = rest[++i];
      } else {
        Usage();
        return 2;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "woodspin: %s\n", e.what());
    Usage();
    return 2;
  }
  engine::Log::SetMinimumStderrLevel(engine::LogLevel::Warning);
  try {
    // Before anything opens the data folder: a debug run must not touch the player's.
    if (auto developer = Zorbel::SDK::Ads::TestScreens::UseDeveloperDataFolder()) {
      std::fprintf(stderr, "woodspin: debug mode keeps its data in %s\n", developer->c_str());
    }
    return options.headless ? RunHeadless(options) : RunWindow(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "woodspin: %s\n", e.what());
    return 1;
  }
}
