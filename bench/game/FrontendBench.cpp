// One frame of the home scene after the start-up, with every popup
// registered: the main menu alone, with the settings popup open, and with
// the knife shop open (every cell of both pages), each undrawn (update, UI
// layout and taps, tweens) and drawn off-screen at 540 x 960. Goals: undrawn
// at most 50 us, drawn at most 2 ms; frame_share is the share of a 60 fps frame.
// The baseline draws one full-screen picture on one canvas in the same run,
// the least a drawn frame of this game costs on this machine.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/FrameShare.h"
#include "engine/App/HeadlessDriver.h"
#include "engine/Audio/AudioSystem.h"
#include "engine/Core/Log.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Scene/Templates.h"
#include "game/GameApp.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "tests/game/support/Shell.h"

namespace {

using namespace game;

enum class Drawn { No, Yes };

struct Home {
  // `popup` is opened over the main menu; none when empty.
  Home(Drawn drawn, const char* popup) {
    engine::Log::SetEchoToStderr(false);
    device = std::make_unique<testing::FreshDevice>();
    driver = std::make_unique<engine::HeadlessDriver>(engine::HeadlessDef{.screenWidth = 540, .screenHeight = 960});
    driver->GetEngine().AddSystem<engine::AudioSystem>();
    InstallGame(driver->GetEngine());
    started = testing::StartShell(*driver);
    if (drawn == Drawn::Yes) driver->GetEngine().AddSystem<engine::RenderSystem>();
    auto& shell = *GeneralFunction::intance;
    registered = shell.UiMapper.size();
    if (*popup) shell.ShowPopup(popup);
    driver->RunFor(1.0);  // the fade is over
  }
  ~Home() {
    driver.reset();
    device.reset();
  }
  std::unique_ptr<testing::FreshDevice> device;
  std::unique_ptr<engine::HeadlessDriver> driver;
  bool started = false;
  std::size_t registered = 0;
};

void RunHomeFrames(benchmark::State& state, Drawn drawn, const char* popup = UiGameConstants::SettingUI) {
  Home home(drawn, popup);
  if (!home.started) {
    state.SkipWithError("the start-up did not finish");
    return;
  }
  for (auto _ : state) home.driver->Step();
  state.counters["popups"] = static_cast<double>(home.registered);
  bench::ReportFrameShare(state);
}

void BM_HomeFrameWithAPopupOpen_Undrawn(benchmark::State& state) { RunHomeFrames(state, Drawn::No); }

void BM_Baseline_OneFullScreenPicture_Drawn540x960(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  testing::FreshDevice device;
  engine::HeadlessDriver driver(engine::HeadlessDef{.screenWidth = 540, .screenHeight = 960});
  InstallGame(driver.GetEngine());
  engine::Templates::Build({{"name", "Picture"},
                            {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
                            {"children",
                             {{{"name", "Background"},
                               {"components",
                                {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                                 {{"type", "Image"}, {"sprite", "bg_home"}}}}}}}});
  driver.GetEngine().AddSystem<engine::RenderSystem>();
  driver.Step(2);
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
void BM_HomeFrameWithAPopupOpen_Drawn540x960(benchmark::State& state) { RunHomeFrames(state, Drawn::Yes); }

void BM_MainMenuFrame_Undrawn(benchmark::State& state) { RunHomeFrames(state, Drawn::No, ""); }
void BM_MainMenuFrame_Drawn540x960(benchmark::State& state) { RunHomeFrames(state, Drawn::Yes, ""); }
void BM_KnifeShopFrameEveryCell_Undrawn(benchmark::State& state) {
  RunHomeFrames(state, Drawn::No, UiGameConstants::KnifeShopUI);
}
void BM_KnifeShopFrameEveryCell_Drawn540x960(benchmark::State& state) {
  RunHomeFrames(state, Drawn::Yes, UiGameConstants::KnifeShopUI);
}

BENCHMARK(BM_HomeFrameWithAPopupOpen_Undrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainMenuFrame_Undrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KnifeShopFrameEveryCell_Undrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_OneFullScreenPicture_Drawn540x960)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomeFrameWithAPopupOpen_Drawn540x960)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainMenuFrame_Drawn540x960)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KnifeShopFrameEveryCell_Drawn540x960)->Unit(benchmark::kMicrosecond);

}  // namespace
