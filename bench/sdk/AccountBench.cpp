// Account costs: a log-in with the account build against the loopback back-end,
// and coin changes within one push window against the bare store write.
#include <benchmark/benchmark.h>

#include "bench/support/OfflineDevice.h"
#include "engine/Core/Settings.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "tests/sdk/support/BackendProcess.h"

using namespace Zorbel::SDK::Ads;

namespace {

// A fresh device with its own data folder; the back-end answers through the offline-server hook.
struct Device : bench::OfflineDevice {
  Device() : OfflineDevice("sdk-bench-", "com.woodspin.test") {
    ZorbelHttpSupport::SetFakeServerHook([this](const std::string& path, const std::string&) -> std::optional<std::string> {
      if (path == "/api/v1/user") ++pushes;
      return R"({"isSuccess":true,"statusCode":200,"data":{},"success":{"code":"UPDATE_SUCCESS","message":""}})";
    });
  }
  int pushes = 0;
};

void BM_StoreWrite(benchmark::State& state) {
  Device device;
  int value = 0;
  for (auto _ : state) DataSave::SetInt("Coin", ++value);
}
BENCHMARK(BM_StoreWrite);

// 1,000 coin changes inside one 60 s window, then the window closes: one request.
void BM_ThousandCoinChangesInOneWindow(benchmark::State& state) {
  Device device;
  auto user = ZorbelUser::FromServer(nlohmann::json{{"coin", 1}, {"adsCountdown", nlohmann::json::object()}});
  device.driver->Step(2);
  device.pushes = 0;
  int windows = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) user->SetCoin(user->Coin() + 1);
    state.PauseTiming();
    device.driver->RunFor(61.0);
    ++windows;
    state.ResumeTiming();
  }
  state.counters["requestsPerWindow"] = static_cast<double>(device.pushes) / windows;
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandCoinChangesInOneWindow)->Unit(benchmark::kMillisecond);

void BM_LoginAndAccountBuild(benchmark::State& state) {
  if (std::string(WOODSPIN_SERVER_BINARY).empty()) {
    state.SkipWithError("the back-end program is not part of this build");
    return;
  }
  Device device;
  sdktest::BackendProcess backend(device.folder / "backend", "com.woodspin.test");
  backend.Start();
  engine::Settings::Current().Set("ZorbelConfig.isFakeServer", false);
  engine::Settings::Current().Set("ZorbelConfig.domain", backend.Origin());
  engine::Settings::Current().Set("ZorbelConfig.caFile", backend.CaFile().string());
  ZorbelConfig::Reload();
  for (auto _ : state) {
    state.PauseTiming();
    device.NewRun();
    state.ResumeTiming();
    auto login = ZorbelSupport::LoginAsync();
    while (!login.IsDone()) device.driver->Step();
    if (!login.Result().isSuccess) state.SkipWithError("log-in failed");
  }
}
BENCHMARK(BM_LoginAndAccountBuild)->Unit(benchmark::kMillisecond);

}  // namespace
