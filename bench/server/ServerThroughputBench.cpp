// The back-end under load: keep-alive TLS connections from our own asynchronous Beast/Asio load
// generator (LoadGenerator.h), against the real woodspin-server program on 127.0.0.1.
//
// - Log-ins of a new device each time, progress pushes and account reads with 32 and with 256
//   connections, on SQLite and on one process on PostgreSQL, beside a bare Beast TLS server that
//   answers a fixed reply of the same size (BareTlsBaseline), in the same run: requests a second
//   (items_per_second), median and 99th-percentile latency (p50_ms, p99_ms), and for account reads
//   the share of the baseline (vs_baseline).
// - One process held by 10,000 idle keep-alive TLS connections and 1,000 dripping heads: another
//   client's latency and the process's resident memory (rss_MB).
// - Scale-out on one machine: one and two processes on one PostgreSQL database, each process on two
//   cores of its own, the database and the generator on theirs (vs_one_process).
//
// Each case runs a fixed time; the whole program gives up after 20 minutes. PostgreSQL is a
// private cluster that syncs each commit (scripts/pg-cluster.sh --durable), stopped at exit.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string_view>
#include <thread>

#include "bench/server/LoadGenerator.h"
#include "server/PostgresDatabase.h"
#include "tests/server/support/HeldConnections.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace woodspin::server;
using namespace woodspin::server::testing;
using woodspin::bench::LoadPlan;
using woodspin::bench::LoadResult;
using woodspin::bench::Operation;
using nlohmann::json;

// The cores this run may use (taskset), in order.
std::vector<int> AllowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &set)) cores.push_back(core);
  }
  return cores;
}

// Who runs where, so that in the pinned cases a process, not the machine, is the limit. On 15
// cores: two a process, four for the database, seven for the generator. On 5 to 14 (a share of a
// machine) the same scaled down: one a process, one for the database, the rest for the generator.
struct CoreLayout {
  std::vector<std::vector<int>> process;  // empty: too few cores to pin
  std::vector<int> postgres, generator;
  // Every core but the generator's: the program in the other cases, and the baseline, so that the
  // generator and what it measures never take each other's cores; on PostgreSQL, those of them that
  // the database does not have.
  std::vector<int> served, servedBesidePostgres;
};

const CoreLayout& Layout() {
  static const CoreLayout layout = [] {
    std::vector<int> cores = AllowedCores();
    CoreLayout out;
    auto take = [&](std::size_t from, std::size_t count) {
      return std::vector<int>(cores.begin() + static_cast<long>(from), cores.begin() + static_cast<long>(from + count));
    };
    if (cores.size() >= 15) {
      out.process = {take(0, 2), take(2, 2)};
      out.postgres = take(4, 4);
      out.generator = take(8, 7);
      out.served = take(0, 8);
      out.servedBesidePostgres = take(0, 4);
    } else if (cores.size() >= 5) {
      out.process = {take(0, 1), take(1, 1)};
      out.postgres = take(2, 1);
      out.generator = take(3, cores.size() - 3);
      out.served = take(0, 3);
      out.servedBesidePostgres = take(0, 2);
    }
    return out;
  }();
  return layout;
}
bool EnoughCores() { return !Layout().process.empty(); }

std::string CoreList(const std::vector<int>& cores) {
  std::string text;
  for (int core : cores) text += (text.empty() ? "" : ",") + std::to_string(core);
  return text;
}

// Nothing here may run unbounded: a stuck run ends the program.
const bool kWatchdog = [] {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::minutes(20));
    std::fprintf(stderr, "bench_server: still running after 20 minutes; giving up\n");
    std::_Exit(1);
  }).detach();
  return true;
}();

// One back-end configuration: its processes and the certificate its clients trust.
class Deployment {
 public:
  Deployment(const json& database, int processes, bool pinned = false, const std::function<void(json&)>& adjust = {}) {
    RaiseOpenFilesLimit();
    json settings = ProcessSettings(certificates_, database);
    json& limits = settings["limits"];
    limits["threads"] = 64;
    limits["keepAliveMaxRequests"] = 1000000000;
    limits["keepAliveSeconds"] = 60;
    limits["maxConnections"] = 20000;
    limits["maxConnectionsPerAddress"] = 0;  // every client here is 127.0.0.1
    settings["log"]["requests"] = false;
    // A process serves its connections on as many threads as it has cores.
    if (pinned) limits["ioThreads"] = static_cast<int>(Layout().process.front().size());
    if (adjust) adjust(settings);
    for (int i = 0; i < processes; ++i) {
      std::vector<std::string> launcher;
      if (pinned) {
        launcher = {"/usr/bin/taskset", "-c", CoreList(Layout().process[static_cast<std::size_t>(i)])};
      } else if (EnoughCores()) {
        bool postgres = database.value("engine", "") == "postgresql";
        launcher = {"/usr/bin/taskset", "-c", CoreList(postgres ? Layout().servedBesidePostgres : Layout().served)};
      }
      servers_.push_back(
          std::make_unique<ServerProcess>(settings, folder_.Path(), "server-" + std::to_string(i), launcher));
    }
  }
  std::vector<int> Ports() const {
    std::vector<int> ports;
    for (const auto& server : servers_) ports.push_back(server->Port());
    return ports;
  }
  const std::filesystem::path& CaFile() const { return certificates_.caFile; }
  const ServerProcess& First() const { return *servers_.front(); }

 private:
  testsupport::TempFolder folder_;
  testsupport::TestPki certificates_ = testsupport::MakeTestPki(folder_.Path(), "server");
  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

PrivateCluster& Cluster() {
  static PrivateCluster cluster(true);
  static bool pinned = false;
  if (cluster.Address().empty()) {
    std::fprintf(stderr, "the benchmark's PostgreSQL cluster did not start\n");
    std::exit(1);
  }
  if (!pinned && EnoughCores()) cluster.Pin(CoreList(Layout().postgres));
  pinned = true;
  return cluster;
}

// Each PostgreSQL deployment has its own database in the cluster, so runs do not share rows.
json PostgresDatabase(const std::string& name) {
  PgConnection(Cluster().Address()).Execute("CREATE DATABASE " + name);
  std::string address = Cluster().Address();
  address.replace(address.find("dbname=postgres"), std::string("dbname=postgres").size(), "dbname=" + name);
  return {{"engine", "postgresql"}, {"connection", address}, {"connections", 32}};
}

json SqliteDatabase(const testsupport::TempFolder& folder) {
  return {{"engine", "sqlite"}, {"file", (folder.Path() / "accounts.db").string()}};
}

Deployment& Sqlite() {
  static testsupport::TempFolder folder;
  static Deployment deployment(SqliteDatabase(folder), 1);
  return deployment;
}

Deployment& PostgresOne() {
  static Deployment deployment(PostgresDatabase("bench_one"), 1);
  return deployment;
}

Deployment& PinnedPostgres(int processes) {
  static Deployment one(PostgresDatabase("bench_pinned_one"), 1, true);
  static Deployment two(PostgresDatabase("bench_pinned_two"), 2, true);
  return processes == 1 ? one : two;
}

// The bare Beast server, answering what an account read of the real program answers.
class BareServer {
 public:
  BareServer() {
    auto client = LoopbackClient(Sqlite().Ports().front(), Sqlite().CaFile());
    std::string token = LogIn(*client, "bench-reference");
    auto result = client->Get("/api/v1/user/info", {{"Authorization", "Bearer " + token}});
    std::ofstream(folder_.Path() / "reply.json") << (result ? result->body : std::string("{}"));
    std::vector<std::string> command = {WOODSPIN_BARE_TLS_SERVER, certificates_.certFile.string(),
                                        certificates_.keyFile.string(), (folder_.Path() / "reply.json").string(),
                                        std::to_string(AllowedCores().size())};
    if (EnoughCores()) {
      command.back() = std::to_string(Layout().served.size());
      command.insert(command.begin(), {"/usr/bin/taskset", "-c", CoreList(Layout().served)});
    }
    process_ = std::make_unique<testsupport::ChildProcess>(command, folder_.Path() / "bare.log");
    port_ = std::stoi(process_->WaitForLog(std::regex(R"(serving HTTPS on 127\.0\.0\.1:(\d+))")));
  }
  std::vector<int> Ports() const { return {port_}; }
  const std::filesystem::path& CaFile() const { return certificates_.caFile; }

 private:
  testsupport::TempFolder folder_;
  testsupport::TestPki certificates_ = testsupport::MakeTestPki(folder_.Path(), "bare");
  std::unique_ptr<testsupport::ChildProcess> process_;
  int port_ = 0;
};

BareServer& Bare() {
  static BareServer server;
  return server;
}

template <class Target>
LoadPlan PlanFor(const Target& target, Operation operation, int connections) {
  LoadPlan plan;
  plan.ports = target.Ports();
  plan.caFile = target.CaFile();
  plan.gamePackageId = kTestApp;
  plan.operation = operation;
  plan.connections = connections;
  const char* ids = std::getenv("WOODSPIN_BENCH_DEVICE_IDS");
  plan.phoneDeviceIds = ids != nullptr && std::string_view(ids) == "phone";
  if (EnoughCores()) {
    plan.cores = Layout().generator;
    plan.threads = static_cast<int>(Layout().generator.size());
  }
  return plan;
}

// Baseline and one-process figures, kept for the cases that compare with them.
std::map<std::string, double> perSecond;

void Report(benchmark::State& state, const std::string& name, const LoadPlan& plan, const std::string& compareWith = "",
            const char* comparison = "vs_baseline") {
  LoadResult result;
  for (auto _ : state) {
    result = woodspin::bench::RunLoad(plan);
    state.SetIterationTime(result.seconds);
  }
  if (result.requests == 0) {
    state.SkipWithError("no request was answered");
    return;
  }
  state.SetItemsProcessed(result.requests);
  state.counters["p50_ms"] = result.PercentileMs(0.50);
  state.counters["p99_ms"] = result.PercentileMs(0.99);
  state.counters["failures"] = static_cast<double>(result.failures);
  perSecond[name] = result.PerSecond();
  if (!compareWith.empty() && perSecond.count(compareWith) && perSecond[compareWith] > 0) {
    state.counters[comparison] = result.PerSecond() / perSecond[compareWith];
  }
}

const char* Name(Operation operation) {
  switch (operation) {
    case Operation::LogIn: return "LogIn";
    case Operation::Push: return "Push";
    case Operation::Info: return "Info";
    case Operation::Bare: return "Info";
  }
  return "";
}

template <class Fn>
void Register(const std::string& name, Fn fn) {
  benchmark::RegisterBenchmark(name.c_str(), fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

const bool kRegistered = [] {
  for (int connections : {32, 256}) {
    std::string suffix = "/connections:" + std::to_string(connections);
    Register("BareTlsBaseline" + suffix, [=](benchmark::State& state) {
      Report(state, "BareTlsBaseline" + suffix, PlanFor(Bare(), Operation::Bare, connections));
    });
    for (Operation operation : {Operation::LogIn, Operation::Push, Operation::Info}) {
      std::string baseline = operation == Operation::Info ? "BareTlsBaseline" + suffix : "";
      Register(std::string("Sqlite") + Name(operation) + suffix, [=](benchmark::State& state) {
        Report(state, "", PlanFor(Sqlite(), operation, connections), baseline);
      });
      Register(std::string("PostgresOneProcess") + Name(operation) + suffix, [=](benchmark::State& state) {
        Report(state, "", PlanFor(PostgresOne(), operation, connections), baseline);
      });
    }
  }

  Register("SqliteInfoBeside10000IdleAnd1000Dripping/connections:8", [](benchmark::State& state) {
    static testsupport::TempFolder folder;
    // Deadlines longer than the run, so every held connection stays for all of it.
    static Deployment held(SqliteDatabase(folder), 1, false, [](json& settings) {
      settings["limits"]["headSeconds"] = 120;
      settings["limits"]["keepAliveSeconds"] = 300;
    });
    HeldConnections connections(held.Ports().front(), held.CaFile(), std::chrono::milliseconds(500));
    int idle = connections.Open(HeldConnections::Kind::Idle, 10000, std::chrono::seconds(120));
    int dripping = connections.Open(HeldConnections::Kind::Drip, 1000, std::chrono::seconds(60));
    connections.StartDripping();
    if (idle < 10000 || dripping < 1000) {
      state.SkipWithError(("held only " + std::to_string(idle) + " idle and " + std::to_string(dripping) +
                           " dripping connections")
                              .c_str());
      for (auto _ : state) {
      }
      return;
    }
    Report(state, "", PlanFor(held, Operation::Info, 8));
    state.counters["rss_MB"] = ResidentMegabytes(held.First().Pid());
    state.counters["held"] = connections.StillOpen(HeldConnections::Kind::Idle) +
                             connections.StillOpen(HeldConnections::Kind::Drip);
  });

  // Scale-out: one pinned process and two, each process with the same number of clients. 192 bring
  // a process alone within a few per cent of its most; with one count shared by two, each has half
  // a load, and its clients wait on the database instead of giving the process work.
  constexpr int kClientsPerProcess = 192;
  for (Operation operation : {Operation::LogIn, Operation::Info}) {
    auto name = [operation](int processes) {
      return std::string("PinnedPostgres") + Name(operation) + "/processes:" + std::to_string(processes) +
             "/connections:" + std::to_string(processes * kClientsPerProcess);
    };
    for (int processes : {1, 2}) {
      Register(name(processes), [=](benchmark::State& state) {
        if (!EnoughCores()) {
          state.SkipWithError("needs 5 cores to pin the processes, the database and the generator apart");
          for (auto _ : state) {
          }
          return;
        }
        Report(state, name(processes), PlanFor(PinnedPostgres(processes), operation, processes * kClientsPerProcess),
               processes == 2 ? name(1) : "", "vs_one_process");
        state.counters["cores_per_process"] = static_cast<double>(Layout().process.front().size());
      });
    }
  }
  return true;
}();

}  // namespace
