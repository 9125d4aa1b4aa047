// Throughput of GET "/api/v1/user/info" over TLS with keep-alive from 32 connections, beside a
// bare cpp-httplib TLS server that answers a fixed reply of the same size (the baseline).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>

#include "tests/server/support/TestServer.h"

namespace {

using namespace woodspin::server;
using namespace woodspin::server::testing;

constexpr int kConnections = 32;

TestServer& Backend() {
  static TestServer server([](nlohmann::json& settings) {
    settings["limits"]["threads"] = 64;
    settings["limits"]["keepAliveMaxRequests"] = 1000000000;
    settings["log"]["requests"] = false;
  });
  return server;
}

// The same TLS stack and connection handling with no routing, token, database or JSON work.
class BareServer {
 public:
  explicit BareServer(std::string reply)
      : certificates_(testsupport::MakeTestPki(std::filesystem::temp_directory_path() / "woodspin-bench-bare", "bare")),
        server_(certificates_.certFile.c_str(), certificates_.keyFile.c_str()) {
    server_.Get("/api/v1/user/info", [reply](const httplib::Request&, httplib::Response& res) {
      res.set_content(reply, "application/json; charset=utf-8");
    });
    server_.set_keep_alive_max_count(1000000000);
    server_.set_tcp_nodelay(true);
    server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~BareServer() {
    server_.stop();
    thread_.join();
  }
  std::unique_ptr<httplib::SSLClient> Client() const { return LoopbackClient(port_, certificates_.caFile); }

 private:
  testsupport::TestPki certificates_;
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
};

std::string InfoReplyOf(httplib::SSLClient& client, const std::string& token) {
  auto result = client.Get("/api/v1/user/info", {{"Authorization", "Bearer " + token}});
  return result ? result->body : "";
}

BareServer& Bare() {
  static BareServer server([] {
    auto client = Backend().Client();
    return InfoReplyOf(*client, LogIn(*client, "bench-reference"));
  }());
  return server;
}

// Requests a second of the last finished run of each benchmark, for the ratio.
std::atomic<double> baselineRate{0};

struct RunClock {
  std::atomic<std::int64_t> requests{0};
  std::atomic<std::int64_t> longestNs{0};
  std::barrier<> finished{kConnections};

  // Called by every thread after its loop; answers the run's rate to thread 0, once all are done.
  double Finish(benchmark::State& state, std::chrono::steady_clock::duration took) {
    requests += static_cast<std::int64_t>(state.iterations());
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();
    for (auto seen = longestNs.load(); ns > seen && !longestNs.compare_exchange_weak(seen, ns);) {
    }
    finished.arrive_and_wait();
    double rate = state.thread_index() == 0 ? requests.load() * 1e9 / static_cast<double>(longestNs.load()) : 0;
    finished.arrive_and_wait();
    if (state.thread_index() == 0) {
      requests = 0;
      longestNs = 0;
    }
    finished.arrive_and_wait();
    return rate;
  }
};

template <class MakeClient, class Request>
void MeasureRequests(benchmark::State& state, RunClock& clock, MakeClient makeClient, Request request,
                     std::atomic<double>* recordRate) {
  auto client = makeClient();
  std::string token = request.Prepare(*client, state.thread_index());
  httplib::Headers headers{{"Authorization", "Bearer " + token}};
  auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto result = client->Get("/api/v1/user/info", headers);
    if (!result || result->status != 200) {
      state.SkipWithError("a request failed");
      break;
    }
    benchmark::DoNotOptimize(result->body.data());
  }
  double rate = clock.Finish(state, std::chrono::steady_clock::now() - started);
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    if (recordRate) recordRate->store(rate);
    if (!recordRate && baselineRate.load() > 0) state.counters["vsBaseline"] = rate / baselineRate.load();
  }
}

struct NoLogIn {
  std::string Prepare(httplib::SSLClient&, int) const { return "none"; }
};
struct DeviceLogIn {
  std::string Prepare(httplib::SSLClient& client, int thread) const {
    return LogIn(client, "bench-device-" + std::to_string(thread));
  }
};

void BM_BareTlsBaseline(benchmark::State& state) {
  static RunClock clock;
  MeasureRequests(state, clock, [] { return Bare().Client(); }, NoLogIn{}, &baselineRate);
}

void BM_UserInfoOverTls(benchmark::State& state) {
  static RunClock clock;
  MeasureRequests(state, clock, [] { return Backend().Client(); }, DeviceLogIn{}, nullptr);
}

BENCHMARK(BM_BareTlsBaseline)->Threads(kConnections)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UserInfoOverTls)->Threads(kConnections)->UseRealTime()->MinTime(2.0);

}  // namespace
