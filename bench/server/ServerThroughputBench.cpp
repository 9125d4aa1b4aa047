// The back-end under load: 32 keep-alive TLS connections (one thread each) sending log-ins of new
// devices, progress pushes and info reads, against the real woodspin-server program on SQLite,
// one process on PostgreSQL and two processes on one PostgreSQL database (the connections split
// between them as a TCP load balancer would). Each reports requests a second (items_per_second)
// and the median and 99th-percentile latency of a request (p50_ms, p99_ms). A bare cpp-httplib TLS server answering a fixed
// reply is measured in the same run as the baseline.
//
// The PostgreSQL cases use a private cluster that syncs each commit (scripts/pg-cluster.sh
// --durable), started at the first of them and stopped at exit.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <type_traits>

#include "server/PostgresDatabase.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace woodspin::server;
using namespace woodspin::server::testing;
using nlohmann::json;

constexpr int kConnections = 32;

// One back-end configuration: its processes and the certificate its clients trust.
class Deployment {
 public:
  Deployment(const json& database, int processes) {
    json settings = ProcessSettings(certificates_, database);
    settings["limits"]["threads"] = 64;
    settings["limits"]["keepAliveMaxRequests"] = 1000000000;
    settings["limits"]["keepAliveSeconds"] = 60;
    settings["log"]["requests"] = false;
    for (int i = 0; i < processes; ++i) {
      servers_.push_back(std::make_unique<ServerProcess>(settings, folder_.Path(), "server-" + std::to_string(i)));
    }
  }
  // Connection `n` goes to process n mod count, as a round-robin balancer sends it.
  std::unique_ptr<httplib::SSLClient> Client(int n) const {
    return servers_[static_cast<std::size_t>(n) % servers_.size()]->Client(certificates_.caFile);
  }

 private:
  testsupport::TempFolder folder_;
  testsupport::TestPki certificates_ = testsupport::MakeTestPki(folder_.Path(), "server");
  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

PrivateCluster& Cluster() {
  static PrivateCluster cluster(true);
  if (cluster.Address().empty()) {
    std::fprintf(stderr, "the benchmark's PostgreSQL cluster did not start\n");
    std::exit(1);
  }
  return cluster;
}

Deployment& Sqlite() {
  static testsupport::TempFolder folder;
  static Deployment deployment({{"engine", "sqlite"}, {"file", (folder.Path() / "accounts.db").string()}}, 1);
  return deployment;
}

// Each PostgreSQL deployment has its own database in the cluster, so runs do not share rows.
json PostgresDatabase(const std::string& name) {
  PgConnection(Cluster().Address()).Execute("CREATE DATABASE " + name);
  std::string address = Cluster().Address();
  address.replace(address.find("dbname=postgres"), std::string("dbname=postgres").size(), "dbname=" + name);
  return {{"engine", "postgresql"}, {"connection", address}, {"connections", 32}};
}

Deployment& PostgresOne() {
  static Deployment deployment(PostgresDatabase("bench_one"), 1);
  return deployment;
}

Deployment& PostgresTwo() {
  static Deployment deployment(PostgresDatabase("bench_two"), 2);
  return deployment;
}

// The same TLS stack and connection handling with no routing, token, database or JSON work.
class BareServer {
 public:
  explicit BareServer(std::string reply) : server_(certificates_.certFile.c_str(), certificates_.keyFile.c_str()) {
    server_.Get("/api/v1/user/info", [reply](const httplib::Request&, httplib::Response& res) {
      res.set_content(reply, "application/json; charset=utf-8");
    });
    server_.set_keep_alive_max_count(1000000000);
    server_.set_keep_alive_timeout(60);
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
  std::unique_ptr<httplib::SSLClient> Client(int) const { return LoopbackClient(port_, certificates_.caFile); }

 private:
  testsupport::TempFolder folder_;
  testsupport::TestPki certificates_ = testsupport::MakeTestPki(folder_.Path(), "bare");
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
};

BareServer& Bare() {
  static BareServer server([] {
    auto client = Sqlite().Client(0);
    std::string token = LogIn(*client, "bench-reference");
    auto result = client->Get("/api/v1/user/info", {{"Authorization", "Bearer " + token}});
    return result ? result->body : std::string();
  }());
  return server;
}

// What every thread of one run measured, merged by the last to finish.
class RunRecord {
 public:
  // Called by every thread after its loop; thread 0 sets the run's counters.
  void Finish(benchmark::State& state, std::vector<float>& latenciesUs) {
    {
      std::lock_guard lock(mutex_);
      latencies_.insert(latencies_.end(), latenciesUs.begin(), latenciesUs.end());
    }
    finished_.arrive_and_wait();
    if (state.thread_index() == 0 && !latencies_.empty()) {
      std::sort(latencies_.begin(), latencies_.end());
      auto at = [&](double q) { return latencies_[static_cast<std::size_t>(q * static_cast<double>(latencies_.size() - 1))]; };
      state.counters["p50_ms"] = at(0.50) / 1000.0;
      state.counters["p99_ms"] = at(0.99) / 1000.0;
      latencies_.clear();
    }
    finished_.arrive_and_wait();
  }

 private:
  std::mutex mutex_;
  std::vector<float> latencies_;
  std::barrier<> finished_{kConnections};
};

std::atomic<std::int64_t> nextDevice{0};
const std::string runNonce = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());

enum class Operation { LogIn, Push, Info };

// One request of `operation` on `client`; true when answered done.
bool Request(Operation operation, httplib::SSLClient& client, const httplib::Headers& headers, int iteration) {
  auto done = [](const httplib::Result& result) { return result && result->status == 200; };
  switch (operation) {
    case Operation::LogIn: {
      json body = {{"adsId", nullptr},
                   {"gamePackageId", kTestApp},
                   {"deviceId", "bench-" + runNonce + "-" + std::to_string(nextDevice++)},
                   {"platform", 0},
                   {"adMode", true}};
      return done(client.Post("/api/v1/user/login", body.dump(2), "application/json"));
    }
    case Operation::Push: {
      json body = {{"coin", iteration}, {"exp", 3}, {"levelMapCurrent", 2}, {"highRecord", 9}, {"gameData", "e30="}};
      return done(client.Put("/api/v1/user", headers, body.dump(2), "application/json"));
    }
    case Operation::Info:
      return done(client.Get("/api/v1/user/info", headers));
  }
  return false;
}

template <class Target>
void Measure(benchmark::State& state, Target& target, Operation operation, RunRecord& record) {
  auto client = target.Client(state.thread_index());
  httplib::Headers headers;
  if (operation != Operation::LogIn && !std::is_same_v<Target, BareServer>) {
    headers = {{"Authorization", "Bearer " + LogIn(*client, "bench-own-" + runNonce + "-" +
                                                                 std::to_string(state.thread_index()))}};
  }
  std::vector<float> latencies;
  latencies.reserve(1 << 16);
  int iteration = 0;
  for (auto _ : state) {
    auto sent = std::chrono::steady_clock::now();
    if (!Request(operation, *client, headers, ++iteration)) {
      state.SkipWithError("a request failed");
      break;
    }
    latencies.push_back(std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - sent).count());
  }
  record.Finish(state, latencies);
  state.SetItemsProcessed(state.iterations());
}

#define WOODSPIN_SERVER_BENCH(Name, Target, Op)                    \
  void BM_##Name(benchmark::State& state) {                        \
    static RunRecord record;                                       \
    Measure(state, Target(), Operation::Op, record);               \
  }                                                                \
  BENCHMARK(BM_##Name)->Threads(kConnections)->UseRealTime()->MinTime(2.0)

WOODSPIN_SERVER_BENCH(BareTlsBaseline, Bare, Info);
WOODSPIN_SERVER_BENCH(SqliteLogIn, Sqlite, LogIn);
WOODSPIN_SERVER_BENCH(SqlitePush, Sqlite, Push);
WOODSPIN_SERVER_BENCH(SqliteInfo, Sqlite, Info);
WOODSPIN_SERVER_BENCH(PostgresOneProcessLogIn, PostgresOne, LogIn);
WOODSPIN_SERVER_BENCH(PostgresOneProcessPush, PostgresOne, Push);
WOODSPIN_SERVER_BENCH(PostgresOneProcessInfo, PostgresOne, Info);
WOODSPIN_SERVER_BENCH(PostgresTwoProcessesLogIn, PostgresTwo, LogIn);
WOODSPIN_SERVER_BENCH(PostgresTwoProcessesPush, PostgresTwo, Push);
WOODSPIN_SERVER_BENCH(PostgresTwoProcessesInfo, PostgresTwo, Info);

}  // namespace
