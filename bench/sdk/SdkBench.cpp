// The local store's whole save, and one back-end round trip through the
// pipeline against the same loopback server reached with bare libcurl.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>

#include "sdk/Analytics/ZorbelFireBaseInit.h"
#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "sdk/SdkApp.h"
#include "engine/Scene/World.h"
#include "engine/Storage/Preferences.h"
#include "tests/support/TempFolder.h"
#include "tests/sdk/support/LoopbackServer.h"

namespace {

using namespace Zorbel::SDK::Ads;

constexpr const char* Envelope = R"({"isSuccess":true,"statusCode":200,"data":{"coin":12},"success":{"code":"GET_SUCCESS","message":"Get data success."}})";

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

void BM_DataSaveSetInt(benchmark::State& state) {
  testsupport::TempFolder folder;
  engine::Settings::Current() = engine::Settings();
  ZorbelConfig::Reload();
  engine::Preferences::Open(folder.Path() / "preferences.sqlite");
  // The store as an account and the offline server fill it: about a dozen entries.
  for (auto* key : {"Coin", "Exp", "LevelMapCurrent", "HightRecord", "__coin", "__money", "__exp",
                    "__levelMapCurrent", "__win", "__lose"}) {
    DataSave::SetInt(key, 1234);
  }
  DataSave::SetString("GameData", "level=12;skin=3;sound=on");
  int value = 0;
  for (auto _ : state) DataSave::SetInt("Coin", ++value);
  engine::Preferences::Close();
}
BENCHMARK(BM_DataSaveSetInt);

struct Loopback {
  testsupport::TempFolder folder;
  testsupport::TestPki pki = testsupport::MakeTestPki(folder.Path(), "bench");
  testsupport::LoopbackServer server{pki};
  Loopback() {
    server.Http().Get("/api/v1/user/info", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(Envelope, "application/json");
    });
    server.Start();
  }
};

// One bare libcurl GET with the pipeline's options, on a handle that keeps its connection.
double BareRoundTripSeconds(CURL* easy, int count) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    if (curl_easy_perform(easy) != CURLE_OK) return -1.0;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count;
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

std::unique_ptr<CURL, EasyDeleter> BareHandle(const Loopback& loopback, curl_slist* headers) {
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  const std::string url = loopback.server.Origin() + "/api/v1/user/info";
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_CAINFO, loopback.pki.caFile.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, 20000L);
  curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Discard);
  return easy;
}

void BM_BareCurlRoundTrip(benchmark::State& state) {
  Loopback loopback;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  auto easy = BareHandle(loopback, headers);
  for (auto _ : state) {
    if (curl_easy_perform(easy.get()) != CURLE_OK) state.SkipWithError("bare request failed");
  }
  easy.reset();
  curl_slist_free_all(headers);
}
BENCHMARK(BM_BareCurlRoundTrip)->UseRealTime();

// Frames run with no pause of their own, as the headless driver does; the
// pipeline's per-frame poll is what keeps the loop from spinning.
void BM_PipelineRoundTrip(benchmark::State& state) {
  Loopback loopback;
  auto& settings = engine::Settings::Current();
  settings = engine::Settings();
  settings.Set("analytics.eventsFile", (loopback.folder.Path() / "events.jsonl").string());
  settings.Set("ZorbelConfig.domain", loopback.server.Origin());
  settings.Set("ZorbelConfig.caFile", loopback.pki.caFile.string());
  ZorbelConfig::Reload();
  engine::Log::SetEchoToStderr(false);

  engine::HeadlessDriver driver;
  InstallSdk(driver.GetEngine());
  engine::World::Get().CreateEntity("ZorbelPlugin").AddComponent<ZorbelHttpSupport>();
  ZorbelFireBaseInit::InitializeOnLoad();
  driver.RunUntil([] { return ZorbelFireBaseInit::Instance()->IsFirebaseInitialized(); }, 5.0);

  // The baseline in the same run, so that the ratio compares like with like.
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  auto easy = BareHandle(loopback, headers);
  BareRoundTripSeconds(easy.get(), 50);
  const double bare = BareRoundTripSeconds(easy.get(), 500);
  easy.reset();
  curl_slist_free_all(headers);

  std::int64_t frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto task = ZorbelHttpSupport::SendRequest("/api/v1/user/info", "GET", "", 20);
    while (!task.IsDone()) {
      driver.Step();
      ++frames;
    }
    if (task.Result().result != TransferResult::Success) state.SkipWithError("pipeline request failed");
  }
  const double pipeline =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
  state.counters["bare_us"] = bare * 1e6;
  state.counters["ratio_to_bare"] = pipeline / bare;
  state.counters["frames_per_request"] = static_cast<double>(frames) / state.iterations();
  engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_PipelineRoundTrip)->UseRealTime();

}  // namespace
