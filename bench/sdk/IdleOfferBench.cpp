// The idle rewarded-interstitial offer's per-frame cost while it waits: the
// adapter's idle loop counting down (no touch, no popup), as frames with the
// loop against the same frames once it is stopped, and the idle step alone.
// Goal: at most 2 µs a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Storage/Preferences.h"
#include "platform/Device/DeviceInfo.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "sdk/SdkApp.h"

using namespace Zorbel::SDK::Ads;
using Clock = std::chrono::steady_clock;
using GoogleAdsMob::ZorbelAdModAd;

namespace {

// A logged-in device with the idle offer on and counting; its back-end answers through the offline-server hook.
struct Device {
  Device() {
    folder = std::filesystem::temp_directory_path() / ("idle-bench-" + platform::NewRandomId());
    std::filesystem::create_directories(folder);
    engine::Settings::Current() = engine::Settings();
    engine::Settings::Current().Set("dataFolder", folder.string());
    engine::Settings::Current().Set("ZorbelConfig.isFakeServer", true);
    ZorbelConfig::Reload();
    engine::Preferences::Open(folder / "preferences.sqlite");
    DataSave::DeleteAll();
    engine::Log::SetEchoToStderr(false);
    ZorbelLoginSupport::ResetForNewRun();
    driver = std::make_unique<engine::HeadlessDriver>();
    InstallSdk(driver->GetEngine());
    ZorbelCore::InitializeOnLoad();
    ZorbelAdModAd::InitializeOnLoad();
    const auto token = JwtUtility::EncodeJwt({{"exp", JwtUtility::UtcNowSeconds() + 3600}}, "bench");
    ZorbelHttpSupport::SetFakeServerHook([token](const std::string& path, const std::string&) -> std::optional<std::string> {
      nlohmann::json data = nlohmann::json::object();
      if (path == "/api/v1/user/login") {
        data = {{"accessToken", token}, {"id", "acc"}, {"adsId", "ads-1"}, {"adsCountdown", nlohmann::json::object()},
                {"adMob", {{"rewardedInterstitialKey", "ri"}, {"rewardedInterstitialWaiting", 3000},
                           {"rewardedInterstitialCountdown", 5}}}};
      }
      return nlohmann::json{{"isSuccess", true}, {"statusCode", 200}, {"data", data}}.dump();
    });
  }
  ~Device() {
    ZorbelSupport::SetAds(nullptr);
    driver.reset();
    ZorbelLoginSupport::ResetForNewRun();
    engine::Preferences::Close();
    engine::Settings::Current() = engine::Settings();
    ZorbelConfig::Reload();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  std::unique_ptr<engine::HeadlessDriver> driver;
};

// Median seconds a frame over blocks of `frames`.
double MedianFrameSeconds(engine::HeadlessDriver& driver, int blocks, int frames) {
  std::vector<double> perFrame;
  for (int b = 0; b < blocks; ++b) {
    const auto start = Clock::now();
    driver.Step(frames);
    perFrame.push_back(std::chrono::duration<double>(Clock::now() - start).count() / frames);
  }
  std::nth_element(perFrame.begin(), perFrame.begin() + blocks / 2, perFrame.end());
  return perFrame[blocks / 2];
}

void BM_IdleLoopFrameWhileWaiting(benchmark::State& state) {
  Device device;
  auto& driver = *device.driver;
  auto login = ZorbelSupport::LoginAsync();
  auto* adapter = ZorbelAdModAd::Instance();
  if (!driver.RunUntil([&] { return login.IsDone() && ZorbelAdModAd::IsInstall && adapter->isInit; }, 30.0)) {
    state.SkipWithError("the adapter did not start");
    return;
  }
  // The reload pass (the adapter's Update) runs in both halves; only the idle loop is stopped between them.
  const float before = adapter->currentRemainingIdleTimeUnitlAdOpen;
  double with = 0.0;
  for (auto _ : state) {
    with = MedianFrameSeconds(driver, 21, 500);
    state.SetIterationTime(with);
  }
  const bool counted = adapter->currentRemainingIdleTimeUnitlAdOpen < before;
  adapter->StopAllRoutines();  // the idle loop ends here
  const double without = MedianFrameSeconds(driver, 21, 500);
  if (!counted) state.SkipWithError("the idle loop did not count down");
  state.counters["frame_us"] = with * 1e6;
  state.counters["bare_frame_us"] = without * 1e6;
  state.counters["idle_loop_us"] = (with - without) * 1e6;
}
BENCHMARK(BM_IdleLoopFrameWhileWaiting)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_IdleStepWhileWaiting(benchmark::State& state) {
  Device device;
  auto& driver = *device.driver;
  auto login = ZorbelSupport::LoginAsync();
  auto* adapter = ZorbelAdModAd::Instance();
  if (!driver.RunUntil([&] { return login.IsDone() && adapter->isInit; }, 30.0)) {
    state.SkipWithError("the adapter did not start");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(adapter->ShowRewardInterstitialAdWhenIdle());
}
BENCHMARK(BM_IdleStepWhileWaiting)->Unit(benchmark::kNanosecond);

}  // namespace
