#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/ServerSettings.h"

namespace woodspin::server::testing {

// The PostgreSQL cluster of the tests: its libpq address in WOODSPIN_TEST_POSTGRES, which
// scripts/test.sh always sets (it starts a private cluster). Without it the PostgreSQL cases
// are skipped with a message, unless WOODSPIN_REQUIRE_POSTGRES=1 or CI is set: then they fail.
std::optional<std::string> PostgresAddress();
bool PostgresRequired();

// A database of its own for one test: a SQLite file in `folder`, or a fresh schema in the
// test cluster, dropped again by the destructor. Processes given the same settings share it.
class TestDatabase {
 public:
  TestDatabase(DatabaseEngine engine, const std::filesystem::path& folder);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // False when this engine's cases are skipped (no cluster and none required).
  bool Available() const { return available_; }
  // The value of the "database" setting.
  nlohmann::json Setting() const;
  DatabaseSettings Settings() const;

 private:
  DatabaseEngine engine_;
  std::filesystem::path file_;
  std::string schema_;
  bool available_ = true;
};

// A PostgreSQL cluster of its own (scripts/pg-cluster.sh): started by the constructor, stopped
// and removed by the destructor, in a folder its unprivileged user can reach. `durable` syncs
// commits to disk as a deployment would; otherwise only a crash of the machine could lose them.
class PrivateCluster {
 public:
  explicit PrivateCluster(bool durable = false);
  ~PrivateCluster();
  PrivateCluster(const PrivateCluster&) = delete;
  PrivateCluster& operator=(const PrivateCluster&) = delete;
  // Empty when the cluster did not start.
  const std::string& Address() const { return address_; }
  // SIGKILL to all its processes, as a crash; Restart brings it back on the same port.
  void Kill();
  void Restart();
  // Moves the server and every process it has started, and will start, to `cores` ("4-7").
  void Pin(const std::string& cores);

 private:
  std::string Script(const std::string& command);
  std::filesystem::path folder_;
  bool durable_;
  std::string address_;
};

// Runs a test once per engine; the PostgreSQL run is skipped or fails as PostgresAddress says.
class EngineTest : public ::testing::TestWithParam<DatabaseEngine> {
 protected:
  void SetUp() override;
};

std::string EngineName(const ::testing::TestParamInfo<DatabaseEngine>& info);

#define WOODSPIN_ON_EVERY_ENGINE(Fixture)                                                                          \
  INSTANTIATE_TEST_SUITE_P(Engines, Fixture,                                                                       \
                           ::testing::Values(::woodspin::server::DatabaseEngine::Sqlite,                           \
                                             ::woodspin::server::DatabaseEngine::Postgresql),                      \
                           ::woodspin::server::testing::EngineName)

}  // namespace woodspin::server::testing
