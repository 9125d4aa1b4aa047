// The account store of each engine on its own: changes that fail among concurrent ones, schema
// versions and migration of an existing database.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "server/AccountStore.h"
#include "server/Fiber.h"
#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace woodspin::server::testing {
namespace {

LoginBody Device(const std::string& deviceId) { return {"ads-" + deviceId, kTestApp, deviceId, 0, true}; }

// Steps that the test's thread alone runs, as an I/O thread's context does with its fibers.
class FiberSteps {
 public:
  Fiber::Scheduler Scheduler() {
    return [this](std::function<void()> step) {
      {
        std::lock_guard lock(mutex_);
        steps_.push_back(std::move(step));
      }
      ready_.notify_one();
    };
  }
  // Runs the steps as they come until `done`; false when none came for 10 s.
  bool RunUntil(const std::function<bool()>& done) {
    while (!done()) {
      std::unique_lock lock(mutex_);
      if (!ready_.wait_for(lock, std::chrono::seconds(10), [&] { return !steps_.empty(); })) return false;
      auto step = std::move(steps_.front());
      steps_.pop_front();
      lock.unlock();
      step();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> steps_;
};

class AccountStoreTest : public EngineTest {
 protected:
  std::unique_ptr<AccountStore> Open() { return OpenAccountStore(database.Settings()); }

  // One statement straight on the engine's database, around the store.
  void RunSql(const std::string& sql) {
    DatabaseSettings settings = database.Settings();
    if (GetParam() == DatabaseEngine::Sqlite) {
      SqliteConnection(settings.file).Execute(sql);
    } else {
      PgConnection(settings.connection).Execute(sql);
    }
  }

  testsupport::TempFolder folder;
  TestDatabase database{GetParam(), folder.Path()};
};

TEST_P(AccountStoreTest, AFailingChangeUndoesOnlyItselfAmongConcurrentOnes) {
  auto store = Open();
  constexpr int kThreads = 32;
  std::vector<std::string> ids;
  for (int i = 0; i < kThreads; ++i) ids.push_back(store->LogIn(Device("d" + std::to_string(i)), kStartTime).id);
  ASSERT_TRUE(store->SetMoney(ids[0], 7));
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 1; round <= 20; ++round) {
        // Money may never go below zero: the database refuses this change and only this one.
        if (i % 2) {
          try {
            store->SetMoney(ids[0], -1);
          } catch (const DatabaseError&) {
            ++refused;
          }
        }
        store->SaveProgress(ids[static_cast<std::size_t>(i)], {round, i, 0, 0, ""});
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(refused.load(), kThreads / 2 * 20);
  for (int i = 0; i < kThreads; ++i) {
    auto account = store->Find(ids[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->coin, 20) << i;
    EXPECT_EQ(account->exp, i);
  }
  EXPECT_EQ(store->Find(ids[0])->money, 7);
}

// Log-ins that arrive together share a commit; each still gets its own device's account, a
// device logging in twice at once gets one account, and the advertising id it had stays.
TEST_P(AccountStoreTest, ConcurrentLogInsEachGetTheirOwnDevicesAccount) {
  auto store = Open();
  const std::vector<std::string> devices = {"plain", R"(quote"d)", R"(back\slash)", "{braces},comma", "NULL", " spaced "};
  std::map<std::string, std::string> first;
  for (const auto& device : devices) first[device] = store->LogIn(Device(device), kStartTime).id;
  constexpr int kThreads = 24;
  std::vector<std::vector<Account>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 10; ++round) {
        const std::string& device = devices[static_cast<std::size_t>(i + round) % devices.size()];
        LoginBody body = Device(device);
        if (i % 2) body.adsId.reset();
        auto& mine = seen[static_cast<std::size_t>(i)];
        mine.push_back(store->LogIn(body, kStartTime + 1));
        mine.push_back(store->LogIn(Device("new-" + std::to_string(i) + "-" + std::to_string(round)), kStartTime + 1));
      }
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> newIds;
  for (const auto& accounts : seen) {
    for (const Account& account : accounts) {
      EXPECT_EQ(account.gamePackageId, kTestApp);
      EXPECT_EQ(account.lastLogin, kStartTime + 1);
      if (auto known = first.find(account.deviceId); known != first.end()) {
        EXPECT_EQ(account.id, known->second) << account.deviceId;
        EXPECT_EQ(account.adsId, "ads-" + account.deviceId);
      } else {
        EXPECT_TRUE(newIds.insert(account.id).second) << account.deviceId;
        EXPECT_EQ(store->Find(account.id)->deviceId, account.deviceId);
      }
    }
  }
  EXPECT_EQ(newIds.size(), std::size_t{kThreads * 10});
}

// Reads that arrive together may share a statement; each still gets its own account as last
// written (with its cooldowns when asked), an unknown id gets none, whatever its characters.
TEST_P(AccountStoreTest, ConcurrentReadsEachSeeTheirOwnAccountAsLastWritten) {
  auto store = Open();
  constexpr int kThreads = 24;
  std::vector<std::string> ids;
  for (int i = 0; i < kThreads; ++i) {
    ids.push_back(store->LogIn(Device("reader-" + std::to_string(i)), kStartTime).id);
    // Every other account has a cooldown of its own; the rest have none.
    if (i % 2 == 0) {
      RunSql("INSERT INTO cooldowns(account_id, cooldown_key, until) VALUES('" + ids.back() + "', 'key-" +
             std::to_string(i) + "', " + std::to_string(kStartTime + i) + ")");
    }
  }
  const std::vector<std::string> unknown = {"no-such-id", R"(quote"d)", R"(back\slash)", "{braces},comma", "NULL", ""};
  auto cooldownsOf = [&](int i) {
    std::map<std::string, std::int64_t> ends;
    if (i % 2 == 0) ends["key-" + std::to_string(i)] = kStartTime + i;
    return ends;
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      const std::string& mine = ids[static_cast<std::size_t>(i)];
      int otherIndex = kThreads - 1 - i;
      for (int round = 1; round <= 30; ++round) {
        // A read asked after a change returned sees that change.
        store->SaveProgress(mine, {round, i, 0, 0, "data-" + std::to_string(i)});
        auto plain = store->Find(mine);
        auto full = store->FindWithCooldowns(mine);
        auto other = store->FindWithCooldowns(ids[static_cast<std::size_t>(otherIndex)]);
        ASSERT_TRUE(plain && full && other) << i;
        EXPECT_EQ(plain->id, mine);
        EXPECT_EQ(plain->coin, round);
        EXPECT_EQ(plain->exp, i);
        EXPECT_EQ(plain->gameData, "data-" + std::to_string(i));
        EXPECT_EQ(full->coin, round);
        EXPECT_EQ(full->cooldownEnds, cooldownsOf(i));
        EXPECT_EQ(other->id, ids[static_cast<std::size_t>(otherIndex)]);
        EXPECT_EQ(other->cooldownEnds, cooldownsOf(otherIndex));
        EXPECT_FALSE(store->Find(unknown[static_cast<std::size_t>(round) % unknown.size()]));
        EXPECT_FALSE(store->FindWithCooldowns(unknown[static_cast<std::size_t>(round + i) % unknown.size()]));
      }
    });
  }
  for (auto& t : threads) t.join();
}

// The account read with its cooldowns has all of them, however many, and the same row as without.
TEST_P(AccountStoreTest, AnAccountIsReadWithEveryOneOfItsCooldowns) {
  auto store = Open();
  std::string none = store->LogIn(Device("none"), kStartTime).id;
  std::string three = store->LogIn(Device("three"), kStartTime).id;
  const std::map<std::string, std::int64_t> ends = {{"a_key", 5}, {"b_key", kStartTime + 60}, {"c_key", 1}};
  for (const auto& [key, until] : ends) {
    RunSql("INSERT INTO cooldowns(account_id, cooldown_key, until) VALUES('" + three + "', '" + key + "', " +
           std::to_string(until) + ")");
  }
  ASSERT_TRUE(store->SetMoney(three, 42));
  auto withNone = store->FindWithCooldowns(none);
  auto withThree = store->FindWithCooldowns(three);
  ASSERT_TRUE(withNone && withThree);
  EXPECT_TRUE(withNone->cooldownEnds.empty());
  EXPECT_EQ(withThree->cooldownEnds, ends);
  EXPECT_EQ(withThree->money, 42);
  EXPECT_EQ(withThree->deviceId, store->Find(three)->deviceId);
  EXPECT_FALSE(store->FindWithCooldowns("no-such-account"));
}

// On a fiber, a log-in and the account reads park the fiber, not its thread (an I/O thread serves
// its other connections meanwhile), and each fiber gets its own device's account.
TEST_P(AccountStoreTest, LogInsAndReadsOnFibersParkTheFiberNotTheThread) {
  if (!Fiber::Available()) GTEST_SKIP() << "fibers are not used under AddressSanitizer";
  auto store = Open();
  ASSERT_TRUE(store->BatchesWaitOnFibers());
  FiberSteps steps;
  constexpr int kFibers = 8;
  std::vector<std::string> events;
  int ended = 0;
  for (int fiber = 0; fiber < kFibers; ++fiber) {
    Fiber::Start(
        [&, fiber] {
          std::string device = "fiber-" + std::to_string(fiber);
          events.push_back("started " + device);
          Account account = store->LogIn(Device(device), kStartTime);
          auto full = store->FindWithCooldowns(account.id);
          auto plain = store->Find(account.id);
          auto none = store->Find("no-such-account");
          bool own = full && plain && full->deviceId == device && plain->id == account.id && !none;
          events.push_back((own ? "read its own " : "read wrong ") + device);
        },
        steps.Scheduler(), [&] { ++ended; });
  }
  // Every fiber started before any ended: the first log-in parked its fiber.
  EXPECT_EQ(events.size(), std::size_t{kFibers});
  ASSERT_TRUE(steps.RunUntil([&] { return ended == kFibers; }));
  std::vector<std::string> expected;
  for (int fiber = 0; fiber < kFibers; ++fiber) {
    expected.push_back("started fiber-" + std::to_string(fiber));
    expected.push_back("read its own fiber-" + std::to_string(fiber));
  }
  std::sort(events.begin(), events.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(events, expected);
}

TEST_P(AccountStoreTest, ReopeningKeepsTheAccountsAndTheSchemaVersion) {
  std::string id;
  int version = 0;
  {
    auto store = Open();
    id = store->LogIn(Device("d1"), kStartTime).id;
    ASSERT_TRUE(store->SetMoney(id, 12));
    version = store->SchemaVersion();
  }
  auto store = Open();
  EXPECT_GE(version, 1);
  EXPECT_EQ(store->SchemaVersion(), version);
  EXPECT_EQ(store->Find(id)->money, 12);
  EXPECT_EQ(store->LogIn(Device("d1"), kStartTime + 5).id, id);
}

TEST_P(AccountStoreTest, ADatabaseOfANewerProgramIsRefusedNamingTheSetting) {
  Open().reset();
  RunSql("UPDATE schema_version SET version = 999");
  try {
    Open();
    FAIL() << "a newer schema was opened";
  } catch (const DatabaseError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find(GetParam() == DatabaseEngine::Sqlite ? "setting database.file" : "setting database.connection"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("999"), std::string::npos) << message;
    std::smatch password;
    std::string address = PostgresAddress().value_or("");
    if (std::regex_search(address, password, std::regex("password=(\\S+)"))) {
      EXPECT_EQ(message.find(password[1].str()), std::string::npos) << "the password is shown: " << message;
    }
  }
}

// A database made before PostgreSQL's version 3 changed two of its indexes: its accounts stay, in
// the order they came, and one is still found by its advertising id, before and after new ones
// with and without an advertising id.
TEST_P(AccountStoreTest, AnEarlierDatabaseKeepsItsAccountsTheirOrderAndTheirAdvertisingIds) {
  if (GetParam() != DatabaseEngine::Postgresql) GTEST_SKIP() << "this step is PostgreSQL's";
  LoginBody withoutAdsId = Device("old-2");
  withoutAdsId.adsId.reset();
  std::vector<std::string> ids;
  {
    auto store = Open();
    ids.push_back(store->LogIn(Device("old-1"), kStartTime).id);
    ids.push_back(store->LogIn(withoutAdsId, kStartTime).id);
  }
  RunSql(
      "ALTER TABLE accounts ADD CONSTRAINT accounts_seq_key UNIQUE(seq); DROP INDEX accounts_by_ads_id; "
      "CREATE INDEX accounts_by_ads_id ON accounts(app_id, ads_id); UPDATE schema_version SET version = 2");
  auto store = Open();
  EXPECT_EQ(store->SchemaVersion(), 3);
  ids.push_back(store->LogIn(Device("new-3"), kStartTime + 1).id);
  withoutAdsId.deviceId = "new-4";
  ids.push_back(store->LogIn(withoutAdsId, kStartTime + 1).id);
  std::vector<std::string> listed;
  for (const Account& account : store->List(kTestApp)) listed.push_back(account.id);
  EXPECT_EQ(listed, ids);
  AppSettings app;
  app.gamePackageId = kTestApp;
  for (const auto& [adsId, owner] : {std::pair{"ads-old-1", ids[0]}, std::pair{"ads-new-3", ids[2]}}) {
    std::string credited;
    std::int64_t money = 0;
    EXPECT_EQ(store->CreditOffer(OfferWall::Tapjoy, app, {std::string("t-") + adsId, adsId, "", 5, ""}, kStartTime + 2,
                                 &credited, &money),
              CreditOutcome::Credited);
    EXPECT_EQ(credited, owner) << adsId;
  }
}

// An operator may have dropped an index by hand already; the step then opens the database all the
// same.
TEST_P(AccountStoreTest, AnEarlierDatabaseMissingAnIndexTheStepDropsStillOpens) {
  if (GetParam() != DatabaseEngine::Postgresql) GTEST_SKIP() << "this step is PostgreSQL's";
  std::string id = Open()->LogIn(Device("old-1"), kStartTime).id;
  RunSql("DROP INDEX accounts_by_ads_id; UPDATE schema_version SET version = 2");
  auto store = Open();
  EXPECT_EQ(store->SchemaVersion(), 3);
  EXPECT_EQ(store->LogIn(Device("old-1"), kStartTime + 1).id, id);
}

WOODSPIN_ON_EVERY_ENGINE(AccountStoreTest);

// A change made on a fiber parks the fiber, not its thread: the thread starts the next fiber while
// the first one's change waits for its batch, and each fiber goes on only after its commit, with the
// change's result or failure.
TEST(SqliteChangesOnFibers, AChangeParksItsFiberNotItsThread) {
  if (!Fiber::Available()) GTEST_SKIP() << "fibers are not used under AddressSanitizer";
  testsupport::TempFolder folder;
  const std::string file = (folder.Path() / "fibers.db").string();
  SqliteDatabase database(file);
  database.Write([](SqliteConnection& db) {
    db.Execute("CREATE TABLE marks(fiber INTEGER)");
    return 0;
  });
  FiberSteps steps;
  auto schedule = steps.Scheduler();
  std::vector<std::string> events;
  int ended = 0;
  for (int fiber = 0; fiber < 2; ++fiber) {
    Fiber::Start(
        [&, fiber] {
          events.push_back("started " + std::to_string(fiber));
          int changed = database.Write([&](SqliteConnection& db) {
            db.Execute("INSERT INTO marks VALUES(" + std::to_string(fiber) + ")");
            return db.Changes();
          });
          // Committed: another connection sees the row.
          SqliteConnection reader(file);
          auto count = reader.Prepare("SELECT COUNT(*) FROM marks WHERE fiber = " + std::to_string(fiber));
          count.Step();
          events.push_back("committed " + std::to_string(fiber) + ": " + std::to_string(changed) + " " +
                           std::to_string(count.Integer(0)));
          try {
            database.Write([](SqliteConnection&) -> int { throw DatabaseError("refused"); });
          } catch (const DatabaseError& e) {
            events.push_back(std::string("failed ") + std::to_string(fiber) + ": " + e.what());
          }
        },
        schedule, [&] { ++ended; });
  }
  EXPECT_EQ(events, (std::vector<std::string>{"started 0", "started 1"}));
  EXPECT_EQ(Fiber::Current(), nullptr);
  ASSERT_TRUE(steps.RunUntil([&] { return ended == 2; }));
  std::sort(events.begin() + 2, events.end());
  EXPECT_EQ(events, (std::vector<std::string>{"started 0", "started 1", "committed 0: 1 1", "committed 1: 1 1",
                                              "failed 0: refused", "failed 1: refused"}));
}

// The file of a release before schema versions: only the accounts table, no version table.
TEST(SqliteAccountStoreMigration, ADatabaseWithoutVersionsKeepsItsAccounts) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "old.db";
  SqliteConnection(file.string())
      .Execute(
          "CREATE TABLE accounts(id TEXT PRIMARY KEY, app_id TEXT NOT NULL, device_id TEXT NOT NULL, ads_id TEXT, "
          "platform INTEGER NOT NULL DEFAULT 0, locked INTEGER NOT NULL DEFAULT 0, coin INTEGER NOT NULL DEFAULT 0, "
          "money INTEGER NOT NULL DEFAULT 0 CHECK(money >= 0), exp INTEGER NOT NULL DEFAULT 0, level_map_current "
          "INTEGER NOT NULL DEFAULT 0, win INTEGER NOT NULL DEFAULT 0, lose INTEGER NOT NULL DEFAULT 0, high_record "
          "INTEGER NOT NULL DEFAULT 0, game_data TEXT NOT NULL DEFAULT '', buy_no_ads INTEGER NOT NULL DEFAULT 0, "
          "tapjoy_clicks INTEGER NOT NULL DEFAULT 0, fyber_clicks INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT "
          "NULL, last_login INTEGER NOT NULL, UNIQUE(app_id, device_id));"
          "INSERT INTO accounts(id, app_id, device_id, money, coin, created_at, last_login) "
          "VALUES('0123456789abcdef01234567', 'com.zorbel.woodspin', 'old-device', 40, 3, 1, 1);");
  auto store = OpenAccountStore(ReadServerSettings({{"database", file.string()}}).database);
  auto account = store->Find("0123456789abcdef01234567");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->money, 40);
  EXPECT_EQ(account->coin, 3);
  EXPECT_EQ(store->LogIn(Device("old-device"), 2).id, "0123456789abcdef01234567");
  testsupport::TempFolder fresh;
  EXPECT_EQ(store->SchemaVersion(),
            OpenAccountStore(ReadServerSettings({{"database", (fresh.Path() / "new.db").string()}}).database)
                ->SchemaVersion());
}

}  // namespace
}  // namespace woodspin::server::testing
