/*
 * Gives tests a database to themselves, either a SQLite file or a randomly named schema in a
 * PostgreSQL cluster found through the environment. TestDatabase turns that choice into the
 * "database" setting, which the server then reads like any other. PrivateCluster instead runs a
 * whole cluster through a shell script, for tests that crash, restart or pin it; folder_ ties its
 * script calls to the same cluster.
 */
#include "tests/server/support/TestDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>

#include "server/PostgresDatabase.h"

namespace woodspin::server::testing {
namespace {

constexpr const char* kMissingCluster =
    "WOODSPIN_TEST_POSTGRES is not set: the PostgreSQL cases need the private cluster that scripts/test.sh starts "
    "(or set it to a libpq address by hand, e.g. from scripts/pg-cluster.sh start FOLDER)";

}  // namespace

std::optional<std::string> PostgresAddress() {
  const char* address = std::getenv("WOODSPIN_TEST_POSTGRES");
  // A variable that is set but empty counts as unset.
  if (!address || !*address) return std::nullopt;
  return std::string(address);
}

// The first variable must be exactly "1", while CI counts with any non-empty value but "false";
// even CI=0 makes PostgreSQL required.
bool PostgresRequired() {
  const char* required = std::getenv("WOODSPIN_REQUIRE_POSTGRES");
  const char* ci = std::getenv("CI");
  return (required && std::string(required) == "1") || (ci && *ci && std::string(ci) != "false");
}

TestDatabase::TestDatabase(DatabaseEngine engine, const std::filesystem::path& folder) : engine_(engine) {
  if (engine_ == DatabaseEngine::Sqlite) {
    file_ = folder / "accounts.db";
    return;
  }
  auto address = PostgresAddress();
  if (!address) {
    if (PostgresRequired()) throw std::runtime_error(kMissingCluster);
    available_ = false;
    return;
  }
  std::random_device random;
  // Random names keep tests that share the cluster apart. Lower-case letters, digits and an
  // underscore need no quoting in SQL.
  schema_ = "test_" + std::to_string(random()) + std::to_string(random());
  PgConnection(*address).Execute("CREATE SCHEMA " + schema_);
}

TestDatabase::~TestDatabase() {
  // The name is empty for SQLite and when no cluster was found, so there is nothing to drop.
  if (schema_.empty()) return;
  try {
    PgConnection(*PostgresAddress()).Execute("DROP SCHEMA " + schema_ + " CASCADE");
  } catch (const std::exception&) {
    // A test that stopped the cluster leaves its schema to the cluster's removal.
  }
}

// Goes through the server's own settings reader, so a test gets the same values as a server given
// Setting().
DatabaseSettings TestDatabase::Settings() const { return ReadServerSettings({{"database", Setting()}}).database; }

nlohmann::json TestDatabase::Setting() const {
  if (engine_ == DatabaseEngine::Sqlite) return {{"engine", "sqlite"}, {"file", file_.string()}};
  // The search_path option makes each connection opened with this address look up unqualified
  // table names in the test's schema.
  return {{"engine", "postgresql"},
          {"connection", PostgresAddress().value_or("") + " options='-csearch_path=" + schema_ + "'"}};
}

PrivateCluster::PrivateCluster(bool durable) : durable_(durable) {
  std::random_device random;
  folder_ = std::filesystem::temp_directory_path() / ("woodspin-cluster-" + std::to_string(random()));
  address_ = Script("start");
  // The script's output is taken as the address only if it names a port; other output leaves
  // Address() empty.
  if (address_.find("port=") == std::string::npos) address_.clear();
}

PrivateCluster::~PrivateCluster() { Script("stop"); }

void PrivateCluster::Kill() { Script("kill"); }

// The output is dropped and address_ kept, which relies on the cluster coming back on the same
// port.
void PrivateCluster::Restart() { Script("start"); }

void PrivateCluster::Pin(const std::string& cores) {
  // PostgreSQL writes the process id of its main server process on the first line of this file.
  std::ifstream pidFile(folder_ / "data" / "postmaster.pid");
  std::string pid;
  std::getline(pidFile, pid);
  if (pid.empty()) return;
  // Children already running are moved one by one, with their threads (-a); later ones inherit the
  // cores from the main process that forks them.
  std::string line = "for p in " + pid + " $(ps -o pid= --ppid " + pid + "); do taskset -a -cp " + cores +
                     " $p >/dev/null; done";
  if (std::system(line.c_str()) != 0) std::fprintf(stderr, "could not pin the cluster to cores %s\n", cores.c_str());
}

std::string PrivateCluster::Script(const std::string& command) {
  std::string line = "bash " WOODSPIN_SOURCE_DIR "/scripts/pg-cluster.sh " + command + " " + folder_.string() +
                     (command == "start" && durable_ ? " --durable" : "");
  // pclose waits for the script to finish. If popen fails the pointer is null, no deleter runs and
  // the result is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> out(popen(line.c_str(), "r"), pclose);
  std::string text;
  char buffer[512];
  while (out && std::fgets(buffer, sizeof buffer, out.get())) text += buffer;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void EngineTest::SetUp() {
  if (GetParam() == DatabaseEngine::Postgresql && !PostgresAddress()) {
    GTEST_SKIP() << kMissingCluster;
  }
}

std::string EngineName(const ::testing::TestParamInfo<DatabaseEngine>& info) {
  return info.param == DatabaseEngine::Sqlite ? "Sqlite" : "Postgresql";
}

}  // namespace woodspin::server::testing
