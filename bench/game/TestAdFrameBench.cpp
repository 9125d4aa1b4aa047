// A drawn frame of the play scene with the ad network's full-screen test ad
// over it, against the bare play scene drawn in the same run. Goal: at most
// 1.2 times the bare frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/support/StepSeconds.h"
#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Storage/Preferences.h"
#include "game/GameApp.h"
#include "game/SceneNames.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "sdk/SdkApp.h"

namespace {

void BM_DrawnPlayFrameWithTestAd(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Settings::Current() = engine::Settings();
  engine::Preferences::Open(std::filesystem::temp_directory_path() / "woodspin-bench-testad.sqlite3");
  {
    engine::HeadlessDriver driver;
    auto& engine = driver.GetEngine();
    Zorbel::SDK::Ads::InstallSdk(engine);
    game::InstallGame(engine);
    engine.AddSystem<engine::RenderSystem>();
    engine::SceneManager::LoadSceneNow(game::SceneNames::GameScene);
    driver.Step(30);

    constexpr int Frames = 20;
    const double bare = bench::SecondsOf(driver, Frames * 5) / (Frames * 5);

    platform::AdNetwork::SetViewer(platform::ViewerAction::Person);
    std::shared_ptr<platform::FullScreenAd> ad;
    platform::AdNetwork::LoadInterstitial("bench/interstitial", {}, [&](auto loaded, auto) { ad = loaded; });
    driver.RunUntil([&] { return ad != nullptr; }, 5.0);
    ad->Show();
    driver.Step(5);
    double with = 0.0;
    for (auto _ : state) {
      const double seconds = bench::SecondsOf(driver, Frames);
      with += seconds;
      state.SetIterationTime(seconds / Frames);
    }
    const double withAd = with / (static_cast<double>(state.iterations()) * Frames);
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["with_ad_ms"] = withAd * 1e3;
    state.counters["ratio_to_bare"] = withAd / bare;
    state.counters["ad_up"] = platform::AdNetwork::Showing() ? 1.0 : 0.0;
  }
  engine::Preferences::Close();
}
BENCHMARK(BM_DrawnPlayFrameWithTestAd)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
