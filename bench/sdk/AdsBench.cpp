// The ad adapter's share of a frame with every full-screen format loaded and
// a banner on screen: frames with the adapter enabled against the same frames
// with it disabled, in one run. Goal: at most 5 µs a frame. And the idle
// offer's loop while it waits (below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "bench/support/OfflineDevice.h"
#include "bench/support/StepSeconds.h"
#include "engine/App/HeadlessDriver.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

using namespace Zorbel::SDK::Ads;

namespace {

const nlohmann::json kEveryFormat = {{"bannerId", "b"}, {"interId", "i"}, {"rewardedId", "r"}, {"openId", "o"},
                                     {"rewardedInterstitialKey", "ri"}, {"minimumAdCountdown", 5}};

// A logged-in device whose back-end answers through the offline-server hook, with `adMob` as the account's keys.
struct Device : bench::OfflineDevice {
  explicit Device(nlohmann::json adMob = kEveryFormat) : OfflineDevice("ads-bench-", "com.woodspin.bench") {
    GoogleAdsMob::ZorbelAdModAd::InitializeOnLoad();
    const auto token = JwtUtility::EncodeJwt({{"exp", JwtUtility::UtcNowSeconds() + 3600}}, "bench");
    ZorbelHttpSupport::SetFakeServerHook([token, adMob](const std::string& path, const std::string&) -> std::optional<std::string> {
      nlohmann::json data = nlohmann::json::object();
      if (path == "/api/v1/user/login") {
        data = {{"accessToken", token}, {"id", "acc"}, {"adsId", "ads-1"}, {"adsCountdown", nlohmann::json::object()},
                {"adMob", adMob}};
      }
      return nlohmann::json{{"isSuccess", true}, {"statusCode", 200}, {"data", data}}.dump();
    });
  }
};

void BM_AdapterFrameEverythingLoaded(benchmark::State& state) {
  Device device;
  auto task = ZorbelSupport::LoginAsync();
  auto* adapter = GoogleAdsMob::ZorbelAdModAd::Instance();
  auto& driver = *device.driver;
  ZorbelSupport::ShowBanner(ZorbelBannerPosition::BOTTOM, "Banner");
  const bool ready = driver.RunUntil(
      [&] {
        return task.IsDone() && adapter->interstitialAd && adapter->rewardedAd && adapter->appOpenAd &&
               adapter->_rewardedInterstitialAd && ZorbelSupport::IsBannerDisplay();
      },
      30.0);
  if (!ready) {
    state.SkipWithError("the ads did not load");
    return;
  }
  // Each iteration is one frame with the adapter and one without it.
  double with = 0.0, without = 0.0;
  for (auto _ : state) {
    adapter->SetEnabled(true);
    const double on = bench::SecondsOf(driver, 1);
    adapter->SetEnabled(false);
    without += bench::SecondsOf(driver, 1);
    with += on;
    state.SetIterationTime(on);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = with / n * 1e6;
  state.counters["bare_frame_us"] = without / n * 1e6;
  state.counters["adapter_us"] = (with - without) / n * 1e6;
}
BENCHMARK(BM_AdapterFrameEverythingLoaded)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The idle rewarded-interstitial offer while it waits (counting down, no touch, no popup): the
// median frame with the adapter's idle loop against the same frames once the loop is stopped, and
// the idle step alone. Goal: at most 2 µs a frame.
// Median seconds a frame over blocks of `frames`.
double MedianFrameSeconds(engine::HeadlessDriver& driver, int blocks, int frames) {
  std::vector<double> perFrame;
  for (int b = 0; b < blocks; ++b) {
    perFrame.push_back(bench::SecondsOf(driver, frames) / frames);
  }
  std::nth_element(perFrame.begin(), perFrame.begin() + blocks / 2, perFrame.end());
  return perFrame[blocks / 2];
}

void BM_IdleLoopFrameWhileWaiting(benchmark::State& state) {
  Device device({{"rewardedInterstitialKey", "ri"}, {"rewardedInterstitialWaiting", 3000}, {"rewardedInterstitialCountdown", 5}});
  auto& driver = *device.driver;
  auto login = ZorbelSupport::LoginAsync();
  auto* adapter = GoogleAdsMob::ZorbelAdModAd::Instance();
  if (!driver.RunUntil([&] { return login.IsDone() && GoogleAdsMob::ZorbelAdModAd::IsInstall && adapter->isInit; }, 30.0)) {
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
  Device device({{"rewardedInterstitialKey", "ri"}, {"rewardedInterstitialWaiting", 3000}, {"rewardedInterstitialCountdown", 5}});
  auto& driver = *device.driver;
  auto login = ZorbelSupport::LoginAsync();
  auto* adapter = GoogleAdsMob::ZorbelAdModAd::Instance();
  if (!driver.RunUntil([&] { return login.IsDone() && adapter->isInit; }, 30.0)) {
    state.SkipWithError("the adapter did not start");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(adapter->ShowRewardInterstitialAdWhenIdle());
}
BENCHMARK(BM_IdleStepWhileWaiting)->Unit(benchmark::kNanosecond);


}  // namespace
