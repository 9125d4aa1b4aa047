// The real back-end program: killed hard under load, two processes on one PostgreSQL database,
// the database going away and coming back, a database it cannot reach at start, and settings
// split over two files.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <latch>
#include <mutex>
#include <set>
#include <thread>

#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace woodspin::server::testing {
namespace {

using nlohmann::json;

// Only coin varies between pushes, so the coin value stored at the end tells which push landed
// last.
std::string ProgressBody(int coin) {
  return json{{"coin", coin}, {"exp", 0}, {"levelMapCurrent", 0}, {"highRecord", 0}, {"gameData", ""}}.dump();
}

// Asks the server who the token belongs to. A reply without a string id makes get throw, which
// ends the test at once instead of letting it go on with an empty id.
std::string AccountIdOf(httplib::SSLClient& client, const std::string& token) {
  return Send(client, "GET", "/api/v1/user/info", "", token).body["data"]["id"].get<std::string>();
}

// Member order matters here: the certificates and the database are both built from folder.Path(),
// so the folder must come first, and it is then destroyed last. Start may be called more than
// once; all its processes share one database setting and differ by name.
class BackendProcesses : public EngineTest {
 protected:
  std::unique_ptr<ServerProcess> Start(const std::string& name) {
    return std::make_unique<ServerProcess>(ProcessSettings(certificates, database.Setting()), folder.Path(), name);
  }
  std::unique_ptr<httplib::SSLClient> ClientOf(const ServerProcess& server) { return server.Client(certificates.caFile); }
  // Opens the database from the test itself, not through a server, so stored data can be read
  // after the program has been killed.
  std::unique_ptr<AccountStore> Store() { return OpenAccountStore(database.Settings()); }

  testsupport::TempFolder folder;
  testsupport::TestPki certificates = testsupport::MakeTestPki(folder.Path(), "server");
  TestDatabase database{GetParam(), folder.Path()};
};

TEST_P(BackendProcesses, KillNineUnderConcurrentWritersLosesNoAnsweredWrite) {
  auto server = Start("server");
  constexpr int kWriters = 32;
  constexpr int kLogIns = 8;
  std::vector<std::string> tokens;
  {
    auto client = ClientOf(*server);
    // The index in the device name is read back after the kill to match each stored account with
    // its writer, so the two loops must agree on the "writer-" prefix.
    for (int i = 0; i < kWriters; ++i) tokens.push_back(LogIn(*client, "writer-" + std::to_string(i)));
  }
  // Each writer pushes 1, 2, 3, ... and remembers the last push answered done, while other
  // connections log in new devices and remember those answered; the program is killed by
  // whichever writer brings the answered pushes to 40 a writer.
  std::vector<int> answered(kWriters, 0);
  // Each thread writes only its own slot here and in answered, and the main thread reads them
  // after the joins, so neither needs a lock.
  std::vector<std::vector<std::string>> loggedIn(kLogIns);
  std::atomic<int> total{0};
  std::atomic<bool> killed{false};
  std::vector<std::thread> clients;
  for (int i = 0; i < kWriters; ++i) {
    clients.emplace_back([&, i] {
      auto client = ClientOf(*server);
      // A writer sends its next push only after the last was answered, so at most one of its
      // pushes is open at any time. The loop has no count: it ends when the kill makes a request
      // fail.
      for (int coin = 1;; ++coin) {
        ApiReply reply = Send(*client, "PUT", "/api/v1/user", ProgressBody(coin), tokens[static_cast<std::size_t>(i)]);
        if (reply.status != 200) break;
        answered[static_cast<std::size_t>(i)] = coin;
        // The count is shared by all writers, 32 * 40 = 1280, so a slow writer may have fewer than
        // 40 of its own. The atomic increment gives the value 1280 to exactly one thread, so the
        // kill happens once, while the others are still sending.
        if (++total == kWriters * 40) {
          killed = true;
          server->KillHard();
        }
      }
    });
  }
  for (int i = 0; i < kLogIns; ++i) {
    clients.emplace_back([&, i] {
      auto client = ClientOf(*server);
      for (int n = 0; !killed; ++n) {
        // Thread and round together make a name no other log-in uses, such as new-3-7, so every
        // request here has to create a device rather than find one.
        std::string device = "new-" + std::to_string(i) + "-" + std::to_string(n);
        json body = {{"adsId", nullptr}, {"gamePackageId", kTestApp}, {"deviceId", device}, {"platform", 0}, {"adMode", true}};
        if (Send(*client, "POST", "/api/v1/user/login", body.dump()).status != 200) break;
        loggedIn[static_cast<std::size_t>(i)].push_back(device);
      }
    });
  }
  for (auto& client : clients) client.join();
  // Writers stop at any answer other than 200. Without this check, a server that failed early
  // would leave few answered pushes and the comparisons below would prove little.
  ASSERT_GE(total.load(), kWriters * 40);

  auto store = Store();
  std::set<std::string> devices;
  for (const Account& account : store->List(std::nullopt)) {
    devices.insert(account.deviceId);
    if (!account.deviceId.starts_with("writer-")) continue;
    // For "writer-12" the prefix has 7 characters, so the rest is "12" and the index is 12.
    int writer = std::stoi(account.deviceId.substr(std::string("writer-").size()));
    // The push in flight at the kill may or may not have landed; every answered one has.
    EXPECT_GE(account.coin, answered[static_cast<std::size_t>(writer)]) << account.deviceId;
    // With 41 as the last answered push, 41 or 42 may be stored: 40 would be a lost write, and 43
    // was never sent because 42 had no answer yet.
    EXPECT_LE(account.coin, answered[static_cast<std::size_t>(writer)] + 1) << account.deviceId;
  }
  std::size_t answeredLogIns = 0;
  for (const auto& mine : loggedIn) {
    answeredLogIns += mine.size();
    // Checked in one direction only: a device may be stored although its answer never arrived, and
    // that is no error.
    for (const std::string& device : mine) EXPECT_TRUE(devices.count(device)) << "answered log-in lost: " << device;
  }
  EXPECT_GT(answeredLogIns, 0u);
}

WOODSPIN_ON_EVERY_ENGINE(BackendProcesses);

class TwoProcesses : public BackendProcesses {
 protected:
  void SetUp() override {
    BackendProcesses::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for here
    // before any process is started.
    if (IsSkipped()) return;
    first = Start("first");
    second = Start("second");
  }
  std::unique_ptr<ServerProcess> first, second;
};

TEST_P(TwoProcesses, ConcurrentSpendsSpreadOverBothNeverOverdraw) {
  std::string token = LogIn(*ClientOf(*first), "device-1");
  // A token that one process issued is good at the other.
  std::string id = AccountIdOf(*ClientOf(*second), token);
  // The balance is half the number of spends, so both outcomes must occur, and exactly 32 times
  // each.
  ASSERT_TRUE(Store()->SetMoney(id, 32));

  constexpr int kSpends = 64;
  std::atomic<int> spent{0}, refused{0};
  std::latch ready(kSpends);
  std::vector<std::thread> spenders;
  for (int i = 0; i < kSpends; ++i) {
    spenders.emplace_back([&, i] {
      auto client = ClientOf(i % 2 ? *first : *second);
      ASSERT_TRUE(client->is_valid());
      // Holds every thread until all 64 clients exist, so that the spends overlap instead of
      // running one after another as threads start.
      ready.arrive_and_wait();
      ApiReply reply = Send(*client, "PUT", "/api/v1/user/money", R"({"money": -1})", token);
      // A refused spend also has status 200, so the body decides which counter moves. Any other
      // answer moves neither, and the sums below then fall short of 64.
      if (reply.status == 200 && reply.body["isSuccess"] == true) ++spent;
      if (reply.status == 200 && reply.body["success"]["code"] == "NOT_ENOUGH_MONEY") ++refused;
    });
  }
  for (auto& spender : spenders) spender.join();
  EXPECT_EQ(spent.load(), 32);
  EXPECT_EQ(refused.load(), 32);
  EXPECT_EQ(Store()->Find(id)->money, 0);
}

TEST_P(TwoProcesses, ACallbackIsAcceptedOnceWhicheverProcessItReaches) {
  auto client = ClientOf(*first);
  std::string token = LogIn(*client, "device-1", "ads-1");
  std::string id = AccountIdOf(*client, token);
  json announce = {{"typeAds", 1}, {"typeAdsCountdown", std::string("shopGemRewardCD_") + kTestApp}};
  ASSERT_EQ(Send(*client, "PUT", "/api/v1/user/type-ads", announce.dump(), token).status, 200);

  // The same callback reaches both processes at once: one confirms, the other finds it taken.
  std::string callback = SignedCallback("tx-both", "ads-1");
  std::array<int, 2> statuses{};
  std::latch ready(2);
  std::vector<std::thread> senders;
  for (int i = 0; i < 2; ++i) {
    senders.emplace_back([&, i] {
      auto own = ClientOf(i ? *second : *first);
      ready.arrive_and_wait();
      statuses[static_cast<std::size_t>(i)] = Send(*own, "POST", "/api/v1/adnetwork/reward-callback", callback).status;
    });
  }
  for (auto& sender : senders) sender.join();
  // Either process may win the race; sorting turns 409, 200 into 200, 409 so that one comparison
  // covers both.
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses, (std::array<int, 2>{200, 409}));
  // Sent again to both, so the process that accepted the callback and the one that refused it must
  // each know it as taken.
  for (const ServerProcess* server : {first.get(), second.get()}) {
    ApiReply replay = Send(*ClientOf(*server), "POST", "/api/v1/adnetwork/reward-callback", callback);
    EXPECT_EQ(replay.status, 409);
    EXPECT_EQ(replay.body["success"]["code"], "DUPLICATE_TRANSACTION");
  }
  EXPECT_EQ(Store()->Find(id)->money, 10);
}

// Tests belong to the suite named in TEST_P, so those of BackendProcesses are not run again here
// although the fixture derives from it.
INSTANTIATE_TEST_SUITE_P(Engines, TwoProcesses, ::testing::Values(DatabaseEngine::Postgresql), EngineName);

class PostgresOutage : public EngineTest {};

TEST_P(PostgresOutage, RequestsAnswer503ChangeNothingAndRecoverWhenTheDatabaseReturns) {
  // Each outage test has a cluster of its own, since it kills it. It is declared before the
  // server, so the server is destroyed first.
  PrivateCluster cluster;
  ASSERT_NE(cluster.Address().find("port="), std::string::npos) << "the cluster did not start";
  // The engine passed here does not stay: the callback replaces the whole database setting, so the
  // server runs on the private cluster.
  TestServer server(DatabaseEngine::Sqlite, [&](json& settings) {
    settings["database"] = {{"engine", "postgresql"}, {"connection", cluster.Address()}};
  });
  auto client = server.Client();
  std::string token = LogIn(*client, "device-1", "ads-1");
  std::string id = AccountIdOf(*client, token);
  ASSERT_TRUE(server.Store().SetMoney(id, 10));
  json announce = {{"typeAds", 1}, {"typeAdsCountdown", std::string("shopGemRewardCD_") + kTestApp}};
  ASSERT_EQ(Send(*client, "PUT", "/api/v1/user/type-ads", announce.dump(), token).status, 200);

  cluster.Kill();
  ApiReply spend = Send(*client, "PUT", "/api/v1/user/money", R"({"money": -1})", token);
  EXPECT_EQ(spend.status, 503);
  EXPECT_EQ(spend.body["success"]["code"], "DATABASE_UNAVAILABLE");
  EXPECT_EQ(Send(*client, "GET", "/api/v1/user/info", "", token).status, 503);
  EXPECT_EQ(Send(*client, "POST", "/api/v1/adnetwork/reward-callback", SignedCallback("tx-outage", "ads-1")).status,
            503);

  cluster.Restart();
  // Sent once, without a retry, over the same client and token: the first request after the
  // restart must already succeed.
  ApiReply after = Send(*client, "PUT", "/api/v1/user/money", R"({"money": -1})", token);
  EXPECT_EQ(after.status, 200);
  EXPECT_EQ(after.body["data"]["money"], 9) << "a refused spend changed the money";
  // The callback refused during the outage was not recorded: sent again, it confirms the view.
  ApiReply again = Send(*client, "POST", "/api/v1/adnetwork/reward-callback", SignedCallback("tx-outage", "ads-1"));
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body["success"]["code"], "REWARD_CONFIRMED");
  // 9 left after the spend plus a reward of 10; 29 would mean the callback had been paid twice.
  EXPECT_EQ(server.Store().Find(id)->money, 19);
}

// Reads that wait together for one statement all learn that the database went: each answers 503,
// never 401 as if its account were gone, nor 500; all recover once it is back.
TEST_P(PostgresOutage, ConcurrentReadsAllAnswer503AndRecover) {
  PrivateCluster cluster;
  ASSERT_NE(cluster.Address().find("port="), std::string::npos) << "the cluster did not start";
  TestServer server(DatabaseEngine::Sqlite, [&](json& settings) {
    settings["database"] = {{"engine", "postgresql"}, {"connection", cluster.Address()}};
  });
  constexpr int kReaders = 24;
  enum Phase { Up, Down, Back };
  std::mutex mutex;
  std::condition_variable changed;
  Phase phase = Up;
  int reached = 0;  // readers that saw the answer of the current phase
  // The mutex guards phase, reached, stop and unexpected, which the readers and the main thread
  // share.
  bool stop = false;
  std::vector<std::string> unexpected;
  std::vector<std::thread> readers;
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&, i] {
      auto client = server.Client();
      std::string token = LogIn(*client, "reader-" + std::to_string(i), "ads-" + std::to_string(i));
      // Any value but Up would do: it has to differ from the first phase, or the reader's first
      // good answer would not be counted.
      Phase counted = Back;
      for (;;) {
        Phase now;
        {
          // The lock covers only the look at the phase and is released before the request, so that
          // the readers' requests can be under way together.
          std::lock_guard lock(mutex);
          if (stop) return;
          now = phase;
        }
        int status = Send(*client, "GET", "/api/v1/user/info", "", token).status;
        std::lock_guard lock(mutex);
        if (status != 200 && status != 503) unexpected.push_back(std::to_string(status));
        // Requests under way when the cluster dies may still answer 200; once it is down, 503.
        bool answered = now == Down ? status != 200 : status == 200;
        // An answer counts only if the phase is still the one seen before sending, and once per
        // reader and phase. While Down, a wrong status such as 401 counts too, so the wait ends
        // and the list of unexpected answers reports it.
        if (answered && phase == now && counted != now) {
          counted = now;
          ++reached;
          changed.notify_all();
        }
      }
    });
  }
  auto awaitAll = [&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return reached == kReaders; });
    // Reset under the same lock and before the phase moves on. Until then it stays 0, because
    // every reader has already counted the current phase.
    reached = 0;
  };
  awaitAll();
  // The kill comes before the phase change, so a reader that sees Down sends its request after the
  // database has gone. The restart and Back follow the same order.
  cluster.Kill();
  {
    std::lock_guard lock(mutex);
    phase = Down;
  }
  awaitAll();
  cluster.Restart();
  {
    std::lock_guard lock(mutex);
    phase = Back;
  }
  awaitAll();
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(unexpected, std::vector<std::string>{}) << "answers other than 200 and 503";
}

INSTANTIATE_TEST_SUITE_P(Engines, PostgresOutage, ::testing::Values(DatabaseEngine::Postgresql), EngineName);

TEST(BackendStart, AnUnreachableDatabaseStopsTheProgramNamingTheSetting) {
  testsupport::TempFolder folder;
  auto certificates = testsupport::MakeTestPki(folder.Path(), "server");
  // Nothing listens on port 1 of loopback.
  json settings = ProcessSettings(certificates, {{"engine", "postgresql"},
                                                 {"connection", "host=127.0.0.1 port=1 user=u password=s3cret-word"}});
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the program starts reading it.
  std::ofstream(folder.Path() / "settings.json") << settings.dump();
  testsupport::ChildProcess program({ServerProgram(), "--settings", (folder.Path() / "settings.json").string()},
                                    folder.Path() / "server.log");
  EXPECT_EQ(program.Wait(), 1);
  std::string log = program.Log();
  EXPECT_NE(log.find("setting database.connection"), std::string::npos) << log;
  // The log must name the setting without repeating the password its value contains.
  EXPECT_EQ(log.find("s3cret-word"), std::string::npos) << log;
  EXPECT_EQ(log.find("serving"), std::string::npos) << log;
}

// Secrets may live in a private second settings file; without it the shared file alone is refused.
TEST(BackendStart, ALaterSettingsFileGoesOverTheFirst) {
  testsupport::TempFolder folder;
  auto certificates = testsupport::MakeTestPki(folder.Path(), "server");
  json shared = ProcessSettings(certificates, {{"engine", "sqlite"}, {"file", (folder.Path() / "a.db").string()}});
  shared["token"].erase("secret");
  // The second file names a database file but no engine or certificates, so those must still come
  // from the first: the files have to be merged key by key, not one database object put in place
  // of the other.
  json secrets = {{"token", {{"secret", std::string(40, 'k')}}},
                  {"database", {{"file", (folder.Path() / "b.db").string()}}}};
  std::ofstream(folder.Path() / "shared.json") << shared.dump();
  std::ofstream(folder.Path() / "secrets.json") << secrets.dump();

  testsupport::ChildProcess alone({ServerProgram(), "--settings", (folder.Path() / "shared.json").string()},
                                  folder.Path() / "alone.log");
  EXPECT_EQ(alone.Wait(), 1);
  EXPECT_NE(alone.Log().find("token.secret is not set"), std::string::npos) << alone.Log();

  testsupport::ChildProcess both({ServerProgram(), "--settings", (folder.Path() / "shared.json").string(), "--settings",
                                  (folder.Path() / "secrets.json").string()},
                                 folder.Path() / "both.log");
  both.WaitForLog(std::regex(R"(serving HTTPS on 127\.0\.0\.1:(\d+))"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "b.db"));
  // This covers both runs: the one refused for its missing secret must also have stopped before
  // creating its database file.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a.db"));
}

}  // namespace
}  // namespace woodspin::server::testing
