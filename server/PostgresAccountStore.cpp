#include "server/PostgresAccountStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "server/AccountRows.h"

namespace woodspin::server {
namespace {

// The schema, one step per version; a step never drops or rewrites a stored row.
const std::vector<std::string> kMigrations = {R"SQL(
CREATE TABLE accounts(
  seq BIGINT GENERATED ALWAYS AS IDENTITY UNIQUE,
  id TEXT PRIMARY KEY,
  app_id TEXT NOT NULL,
  device_id TEXT NOT NULL,
  ads_id TEXT,
  platform INTEGER NOT NULL DEFAULT 0,
  locked BOOLEAN NOT NULL DEFAULT FALSE,
  coin BIGINT NOT NULL DEFAULT 0,
  money BIGINT NOT NULL DEFAULT 0 CHECK(money >= 0),
  exp BIGINT NOT NULL DEFAULT 0,
  level_map_current BIGINT NOT NULL DEFAULT 0,
  win BIGINT NOT NULL DEFAULT 0,
  lose BIGINT NOT NULL DEFAULT 0,
  high_record BIGINT NOT NULL DEFAULT 0,
  game_data TEXT NOT NULL DEFAULT '',
  buy_no_ads BOOLEAN NOT NULL DEFAULT FALSE,
  tapjoy_clicks BIGINT NOT NULL DEFAULT 0,
  fyber_clicks BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL,
  last_login BIGINT NOT NULL,
  UNIQUE(app_id, device_id)
);
CREATE INDEX accounts_by_ads_id ON accounts(app_id, ads_id);
CREATE TABLE cooldowns(
  account_id TEXT NOT NULL REFERENCES accounts(id),
  cooldown_key TEXT NOT NULL,
  until BIGINT NOT NULL,
  PRIMARY KEY(account_id, cooldown_key)
);
CREATE TABLE reward_views(
  seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  position INTEGER NOT NULL,
  cooldown_key TEXT NOT NULL,
  announced_at BIGINT NOT NULL,
  confirmed_at BIGINT,
  amount BIGINT NOT NULL DEFAULT 0,
  received BOOLEAN NOT NULL DEFAULT FALSE
);
CREATE INDEX reward_views_by_account ON reward_views(account_id, seq);
CREATE TABLE reward_transactions(
  app_id TEXT NOT NULL,
  transaction_id TEXT NOT NULL,
  reward_id TEXT NOT NULL,
  reward_amount BIGINT NOT NULL,
  reward_item TEXT NOT NULL,
  received_at BIGINT NOT NULL,
  PRIMARY KEY(app_id, transaction_id)
);
)SQL",
                                              // 2: the offer walls' credited transactions.
                                              R"SQL(
CREATE TABLE offerwall_transactions(
  wall TEXT NOT NULL,
  app_id TEXT NOT NULL,
  transaction_id TEXT NOT NULL,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  amount BIGINT NOT NULL CHECK(amount > 0),
  received_at BIGINT NOT NULL,
  PRIMARY KEY(wall, app_id, transaction_id)
);
)SQL",
                                              // 3: lighter new accounts. Every new account's
                                              // entries in these two indexes went to one last
                                              // page, which concurrent log-ins waited for. The
                                              // identity alone keeps seq unique, and its index
                                              // only ordered the listing; accounts are never
                                              // looked up by an advertising id they lack.
                                              R"SQL(
ALTER TABLE accounts DROP CONSTRAINT IF EXISTS accounts_seq_key;
DROP INDEX IF EXISTS accounts_by_ads_id;
CREATE INDEX accounts_by_ads_id ON accounts(app_id, ads_id) WHERE ads_id IS NOT NULL;
)SQL"};

const std::string kAccountSelect = std::string("SELECT ") + kAccountColumns + " FROM accounts";

// The account's cooldowns as one JSON object column (NULL when none), after the account columns.
constexpr int kCooldownsColumn = 19;
constexpr const char* kCooldownsOfRow =
    "(SELECT json_object_agg(cooldown_key, until) FROM cooldowns WHERE cooldowns.account_id = acc.id)";

// A batch of log-ins as one statement: the arrays hold one element per log-in (new id,
// application, device, advertising id, platform, time), each device at most once.
const std::string kLogInBatch =
    std::string(
        "WITH input AS (SELECT * FROM unnest($1::text[], $2::text[], $3::text[], $4::text[], $5::integer[], "
        "$6::bigint[]) AS t(id, app_id, device_id, ads_id, platform, at)), "
        "acc AS (INSERT INTO accounts(id, app_id, device_id, ads_id, platform, created_at, last_login) "
        "SELECT id, app_id, device_id, ads_id, platform, at, at FROM input ON CONFLICT(app_id, device_id) DO UPDATE "
        "SET ads_id = COALESCE(excluded.ads_id, accounts.ads_id), platform = excluded.platform, "
        "last_login = excluded.last_login RETURNING ") +
    kAccountColumns + ") SELECT acc.*, " + kCooldownsOfRow + " FROM acc";

// Most log-ins one statement carries; more wait for the next.
constexpr std::size_t kLogInBatchLimit = 256;
// Batches of one process with the database at once. Fewer make larger batches and cost the
// database less per log-in (measured with 32 clients: about 55 us of its time a log-in for one at
// once, 140 for four, 230 without batches), but a log-in then waits longer for its turn. With the
// log-ins waiting on fibers, two answered the most for two processes on one database, and as many
// as four for one process alone.
constexpr int kLogInBatchesAtOnce = 2;

// The accounts of a batch of reads, each id once; with the cooldowns column when a read of the
// batch wants it. Each id is its own lookup by the primary key (OFFSET 0 keeps the planner from
// turning the lot into a scan of the whole table, which it prefers while the table is small).
const std::string kReadBatchFrom =
    " FROM unnest($1::text[]) AS wanted(wanted_id) CROSS JOIN LATERAL (SELECT * FROM accounts WHERE accounts.id = "
    "wanted.wanted_id OFFSET 0) acc";
const std::string kReadBatch = std::string("SELECT ") + kAccountColumns + kReadBatchFrom;
const std::string kReadBatchWithCooldowns =
    std::string("SELECT ") + kAccountColumns + ", " + kCooldownsOfRow + kReadBatchFrom;
constexpr std::size_t kReadBatchLimit = 256;
// Read batches of one process with the database at once. A read costs the database some 20 us in
// a batch of a few and 50 alone. With the reads waiting on threads, two at once answered as many as
// eight with a third of the database's processor; on fibers, where a process answers more, four
// kept two processes at twice one.
constexpr int kReadBatchesAtOnce = 4;

Account ReadAccountWithCooldowns(const PgResult::RowView& row) {
  Account account = ReadAccount(row);
  if (!row.IsNull(kCooldownsColumn)) {
    auto ends = nlohmann::json::parse(row.Text(kCooldownsColumn));
    for (const auto& [key, until] : ends.items()) account.cooldownEnds[key] = until.get<std::int64_t>();
  }
  return account;
}

// An array parameter in PostgreSQL's text form; elements are quoted, so any text is safe.
class PgArray {
 public:
  void Add(std::optional<std::string_view> text) {
    text_ += text_.size() == 1 ? "" : ",";
    if (!text) {
      text_ += "NULL";
      return;
    }
    text_ += '"';
    for (char c : *text) {
      if (c == '"' || c == '\\') text_ += '\\';
      text_ += c;
    }
    text_ += '"';
  }
  void Add(std::int64_t number) {
    text_ += text_.size() == 1 ? "" : ",";
    text_ += std::to_string(number);
  }
  std::string Text() const { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

int VersionOn(PgConnection& db) {
  PgResult version = db.Run("SELECT MAX(version) FROM schema_version");
  return version.Row(0).IsNull(0) ? 0 : static_cast<int>(version.Row(0).Integer(0));
}

// Brings the schema of the connection's first search_path schema to the newest version. Processes
// that start together wait for each other on an advisory lock of that schema.
void Migrate(PgPool& pool) {
  pool.Transact([](PgConnection& db) {
    db.Run("SELECT pg_advisory_xact_lock(hashtext('woodspin-schema:' || current_schema()))");
    db.Execute("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
    int version = VersionOn(db);
    if (version > static_cast<int>(kMigrations.size())) {
      throw DatabaseError("the database has schema version " + std::to_string(version) + ", newer than this program's " +
                          std::to_string(kMigrations.size()));
    }
    for (; version < static_cast<int>(kMigrations.size()); ++version) {
      db.Execute(kMigrations[static_cast<std::size_t>(version)]);
    }
    db.Run("DELETE FROM schema_version");
    db.Run("INSERT INTO schema_version(version) VALUES($1)", {version});
    return PgOutcome<int>{version, true};
  });
}

// One UPDATE of one account row; true when the row exists.
bool UpdatedOne(const PgResult& result) { return result.Changed() == 1; }

}  // namespace

PostgresAccountStore::PostgresAccountStore(const std::string& address, int connections)
    : pool_(address, connections),
      logIns_(kLogInBatchesAtOnce, TakeLogIns, [this](auto& batch) { RunLogIns(batch); }),
      reads_(
          kReadBatchesAtOnce, [](auto& waiting) { return TakeOldest(waiting, kReadBatchLimit); },
          [this](auto& batch) { RunReads(batch); }) {
  Migrate(pool_);
}

PgResult PostgresAccountStore::Run(const std::string& sql, const std::vector<PgValue>& values) {
  auto db = pool_.Acquire();
  return db->Run(sql, values);
}

int PostgresAccountStore::SchemaVersion() {
  auto db = pool_.Acquire();
  return VersionOn(*db);
}

Account PostgresAccountStore::LogIn(const LoginBody& body, std::int64_t now) {
  WaitingLogIn own(body, now, NewRecordId());
  logIns_.Join(own);
  return std::move(*own.account);
}

std::vector<PostgresAccountStore::WaitingLogIn*> PostgresAccountStore::TakeLogIns(std::deque<WaitingLogIn*>& waiting) {
  std::vector<WaitingLogIn*> batch;
  std::set<std::pair<std::string_view, std::string_view>> devices;
  for (auto it = waiting.begin(); it != waiting.end() && batch.size() < kLogInBatchLimit;) {
    // A second log-in of one device waits for the next batch, which then sees the first's row.
    if (!devices.emplace((*it)->body.gamePackageId, (*it)->body.deviceId).second) {
      ++it;
      continue;
    }
    batch.push_back(*it);
    it = waiting.erase(it);
  }
  return batch;
}

void PostgresAccountStore::RunLogIns(std::vector<WaitingLogIn*>& batch) {
  auto device = [](const WaitingLogIn* login) { return std::tie(login->body.gamePackageId, login->body.deviceId); };
  // Batches of several processes take the rows' locks in one order, so they cannot deadlock.
  std::sort(batch.begin(), batch.end(), [&](auto* a, auto* b) { return device(a) < device(b); });
  PgArray ids, apps, devices, adsIds, platforms, times;
  for (const WaitingLogIn* login : batch) {
    ids.Add(login->id);
    apps.Add(login->body.gamePackageId);
    devices.Add(login->body.deviceId);
    adsIds.Add(login->body.adsId);
    platforms.Add(login->body.platform);
    times.Add(login->now);
  }
  for (int attempt = 1;; ++attempt) {
    try {
      PgResult rows =
          Run(kLogInBatch, {ids.Text(), apps.Text(), devices.Text(), adsIds.Text(), platforms.Text(), times.Text()});
      for (int i = 0; i < rows.Rows(); ++i) {
        Account account = ReadAccountWithCooldowns(rows.Row(i));
        auto login = std::lower_bound(batch.begin(), batch.end(), std::tie(account.gamePackageId, account.deviceId),
                                      [&](auto* a, const auto& key) { return device(a) < key; });
        if (login != batch.end() && device(*login) == std::tie(account.gamePackageId, account.deviceId)) {
          (*login)->account = std::move(account);
        }
      }
      break;
    } catch (const PgConflict&) {
      if (attempt == 5) throw;
    }
  }
  for (WaitingLogIn* login : batch) {
    if (!login->account) login->error = std::make_exception_ptr(DatabaseError("log-in wrote no account"));
  }
}

std::optional<Account> PostgresAccountStore::Read(const std::string& accountId, bool withCooldowns) {
  WaitingRead own(accountId, withCooldowns);
  reads_.Join(own);
  return std::move(own.account);
}

void PostgresAccountStore::RunReads(std::vector<WaitingRead*>& batch) {
  std::unordered_map<std::string_view, std::vector<WaitingRead*>> byId;
  bool withCooldowns = false;
  for (WaitingRead* read : batch) {
    byId[read->accountId].push_back(read);
    withCooldowns |= read->withCooldowns;
  }
  PgArray ids;
  for (const auto& [id, reads] : byId) ids.Add(id);
  PgResult rows = Run(withCooldowns ? kReadBatchWithCooldowns : kReadBatch, {ids.Text()});
  for (int i = 0; i < rows.Rows(); ++i) {
    auto reads = byId.find(rows.Row(i).Text(0));
    if (reads == byId.end()) continue;
    for (WaitingRead* read : reads->second) {
      read->account = read->withCooldowns ? ReadAccountWithCooldowns(rows.Row(i)) : ReadAccount(rows.Row(i));
    }
  }
}

std::optional<Account> PostgresAccountStore::Find(const std::string& accountId) { return Read(accountId, false); }

std::optional<Account> PostgresAccountStore::FindWithCooldowns(const std::string& accountId) {
  return Read(accountId, true);
}

std::map<std::string, std::int64_t> PostgresAccountStore::CooldownEnds(const std::string& accountId) {
  PgResult rows = Run("SELECT cooldown_key, until FROM cooldowns WHERE account_id = $1", {accountId});
  std::map<std::string, std::int64_t> ends;
  for (int i = 0; i < rows.Rows(); ++i) ends[rows.Row(i).Text(0)] = rows.Row(i).Integer(1);
  return ends;
}

bool PostgresAccountStore::SaveProgress(const std::string& accountId, const ProgressBody& body) {
  return UpdatedOne(Run(
      "UPDATE accounts SET coin = $2, exp = $3, level_map_current = $4, high_record = $5, game_data = $6 WHERE id = $1",
      {accountId, body.coin, body.exp, body.levelMapCurrent, body.highRecord, body.gameData}));
}

SpendOutcome PostgresAccountStore::Spend(const std::string& accountId, std::int64_t amount, std::int64_t* moneyAfter) {
  // The check and the change are one statement; a concurrent spend of the same row waits for this
  // one and then checks the money again.
  PgResult spent =
      Run("UPDATE accounts SET money = money - $2 WHERE id = $1 AND money >= $2 RETURNING money", {accountId, amount});
  if (spent.Rows() == 1) {
    *moneyAfter = spent.Row(0).Integer(0);
    return SpendOutcome::Spent;
  }
  PgResult current = Run("SELECT money FROM accounts WHERE id = $1", {accountId});
  if (current.Rows() == 0) return SpendOutcome::NoAccount;
  *moneyAfter = current.Row(0).Integer(0);
  return SpendOutcome::NotEnoughMoney;
}

std::optional<std::pair<std::int64_t, std::int64_t>> PostgresAccountStore::CountGame(const std::string& accountId,
                                                                                      bool won) {
  PgResult totals = Run("UPDATE accounts SET win = win + $2, lose = lose + $3 WHERE id = $1 RETURNING win, lose",
                        {accountId, won ? 1 : 0, won ? 0 : 1});
  if (totals.Rows() == 0) return std::nullopt;
  return std::pair{totals.Row(0).Integer(0), totals.Row(0).Integer(1)};
}

bool PostgresAccountStore::RecordClick(const std::string& accountId, OfferWall wall) {
  return UpdatedOne(Run(wall == OfferWall::Tapjoy ? "UPDATE accounts SET tapjoy_clicks = tapjoy_clicks + 1 WHERE id = $1"
                                                  : "UPDATE accounts SET fyber_clicks = fyber_clicks + 1 WHERE id = $1",
                        {accountId}));
}

AnnounceOutcome PostgresAccountStore::AnnounceView(const Account& account, const TypeAdsBody& body, std::int64_t now,
                                                   std::string* rewardId, std::int64_t* secondsLeft) {
  std::string id = NewRecordId();
  return pool_
      .Transact([&](PgConnection& db) {
        if (!body.typeAdsCountdown.empty()) {
          PgResult cooldown = db.Run("SELECT until FROM cooldowns WHERE account_id = $1 AND cooldown_key = $2",
                                     {account.id, body.typeAdsCountdown});
          std::int64_t until = cooldown.Rows() ? cooldown.Row(0).Integer(0) : 0;
          if (until > now) {
            *secondsLeft = until - now;
            return PgOutcome<AnnounceOutcome>{AnnounceOutcome::CoolingDown, false};
          }
        }
        // A view that a callback is confirming right now is locked; this waits and then keeps it.
        db.Run("DELETE FROM reward_views WHERE account_id = $1 AND confirmed_at IS NULL", {account.id});
        db.Run("INSERT INTO reward_views(id, account_id, position, cooldown_key, announced_at) VALUES($1, $2, $3, $4, $5)",
               {id, account.id, static_cast<int>(body.typeAds), body.typeAdsCountdown, now});
        *rewardId = id;
        return PgOutcome<AnnounceOutcome>{AnnounceOutcome::Recorded, true};
      })
      .result;
}

std::optional<RewardView> PostgresAccountStore::LatestView(const std::string& accountId) {
  PgResult row = Run(std::string("SELECT ") + kViewColumns +
                         " FROM reward_views WHERE account_id = $1 ORDER BY seq DESC LIMIT 1",
                     {accountId});
  if (row.Rows() == 0) return std::nullopt;
  return ReadView(row.Row(0));
}

ConfirmOutcome PostgresAccountStore::ConfirmView(const AppSettings& app, const RewardCallbackBody& callback,
                                                 std::int64_t now, RewardView* confirmed) {
  return pool_
      .Transact([&](PgConnection& db) {
        // The primary key takes the transaction id first: a second callback with the same id, in
        // any process, waits here for this transaction and then finds the id taken.
        PgResult recorded = db.Run(
            "INSERT INTO reward_transactions(app_id, transaction_id, reward_id, reward_amount, reward_item, received_at) "
            "VALUES($1, $2, '', $3, $4, $5) ON CONFLICT DO NOTHING",
            {app.gamePackageId, callback.transactionId, callback.rewardAmount, callback.rewardItem, now});
        if (recorded.Changed() == 0) return PgOutcome<ConfirmOutcome>{ConfirmOutcome::DuplicateTransaction, false};

        PgResult pending = db.Run(
            "SELECT v.id, v.account_id, v.position, v.cooldown_key, v.confirmed_at, v.amount, v.received FROM "
            "reward_views v JOIN accounts a ON a.id = v.account_id WHERE a.app_id = $1 AND (a.ads_id = $2 OR a.id = $2) "
            "AND v.confirmed_at IS NULL ORDER BY v.seq DESC LIMIT 1 FOR UPDATE OF v",
            {app.gamePackageId, callback.userId});
        // Nothing announced: the transaction id is not kept, so the network may send it again.
        if (pending.Rows() == 0) return PgOutcome<ConfirmOutcome>{ConfirmOutcome::NoPendingView, false};
        RewardView view = ReadView(pending.Row(0));

        view.amount = app.rewardMoney[static_cast<std::size_t>(view.position)];
        view.confirmedAt = now;
        db.Run("UPDATE reward_views SET confirmed_at = $2, amount = $3 WHERE id = $1", {view.id, now, view.amount});
        db.Run("UPDATE accounts SET money = LEAST(money + $2, $3) WHERE id = $1",
               {view.accountId, view.amount, kMoneyCeiling});
        if (std::int64_t seconds = app.CooldownFor(view.cooldownKey); seconds > 0) {
          db.Run("INSERT INTO cooldowns(account_id, cooldown_key, until) VALUES($1, $2, $3) ON CONFLICT(account_id, "
                 "cooldown_key) DO UPDATE SET until = excluded.until",
                 {view.accountId, view.cooldownKey, now + seconds});
        }
        db.Run("UPDATE reward_transactions SET reward_id = $3 WHERE app_id = $1 AND transaction_id = $2",
               {app.gamePackageId, callback.transactionId, view.id});
        *confirmed = view;
        return PgOutcome<ConfirmOutcome>{ConfirmOutcome::Confirmed, true};
      })
      .result;
}

CreditOutcome PostgresAccountStore::CreditOffer(OfferWall wall, const AppSettings& app,
                                                const OfferWallCallbackBody& callback, std::int64_t now,
                                                std::string* accountId, std::int64_t* moneyAfter) {
  return pool_
      .Transact([&](PgConnection& db) {
        // Several devices may share an advertising id; the one seen last is the player's.
        PgResult user = db.Run(
            "SELECT id FROM accounts WHERE app_id = $1 AND (ads_id = $2 OR id = $2) ORDER BY last_login DESC, id DESC "
            "LIMIT 1",
            {app.gamePackageId, callback.userId});
        if (user.Rows() == 0) return PgOutcome<CreditOutcome>{CreditOutcome::UnknownUser, false};
        *accountId = user.Row(0).Text(0);
        // The primary key takes the transaction id: a second delivery, in any process, waits here
        // for this transaction and then finds the id taken.
        PgResult recorded = db.Run(
            "INSERT INTO offerwall_transactions(wall, app_id, transaction_id, account_id, amount, received_at) "
            "VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
            {std::string(OfferWallName(wall)), app.gamePackageId, callback.transactionId, *accountId, callback.amount,
             now});
        if (recorded.Changed() == 0) return PgOutcome<CreditOutcome>{CreditOutcome::DuplicateTransaction, false};
        PgResult credited = db.Run("UPDATE accounts SET money = LEAST(money + $2, $3) WHERE id = $1 RETURNING money",
                                   {*accountId, callback.amount, kMoneyCeiling});
        if (credited.Rows() == 0) throw DatabaseError("offer-wall credit found no account");
        *moneyAfter = credited.Row(0).Integer(0);
        return PgOutcome<CreditOutcome>{CreditOutcome::Credited, true};
      })
      .result;
}

ReceiveOutcome PostgresAccountStore::MarkReceived(const std::string& accountId, const std::string& rewardId) {
  PgResult marked = Run(
      "UPDATE reward_views SET received = TRUE WHERE id = $1 AND account_id = $2 AND confirmed_at IS NOT NULL AND NOT "
      "received",
      {rewardId, accountId});
  if (marked.Changed() == 1) return ReceiveOutcome::Received;
  PgResult row = Run("SELECT confirmed_at, received FROM reward_views WHERE id = $1 AND account_id = $2",
                     {rewardId, accountId});
  if (row.Rows() == 0) return ReceiveOutcome::NotFound;
  if (row.Row(0).IsNull(0)) return ReceiveOutcome::NotConfirmed;
  return ReceiveOutcome::AlreadyReceived;
}

std::vector<Account> PostgresAccountStore::List(const std::optional<std::string>& gamePackageId) {
  PgResult rows = Run(kAccountSelect + " WHERE $1::text IS NULL OR app_id = $1 ORDER BY seq", {gamePackageId});
  std::vector<Account> accounts;
  for (int i = 0; i < rows.Rows(); ++i) accounts.push_back(ReadAccount(rows.Row(i)));
  return accounts;
}

bool PostgresAccountStore::SetMoney(const std::string& accountId, std::int64_t money) {
  return UpdatedOne(Run("UPDATE accounts SET money = $2 WHERE id = $1", {accountId, money}));
}

bool PostgresAccountStore::SetNoAds(const std::string& accountId, bool granted) {
  return UpdatedOne(Run("UPDATE accounts SET buy_no_ads = $2 WHERE id = $1", {accountId, PgValue::Flag(granted)}));
}

}  // namespace woodspin::server
