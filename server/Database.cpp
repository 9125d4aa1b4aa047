/*
 * Wraps SQLite in connections, cached statements, transactions and a pool. Database creates the
 * tables over its first connection, then lends connections out; a holder prepares a statement,
 * binds its parameters, steps through the rows and reads the columns. Statements borrow handles
 * owned by their connection, so they must end before the lease does. SQLite errors surface as
 * DatabaseError.
 */
#include "server/Database.h"

#include <sqlite3.h>

namespace woodspin::server {
namespace {

// Runs at every start, which IF NOT EXISTS makes harmless; it also means that editing a column
// here leaves an existing table unchanged. The keys carry rules of their own: one account per app
// and device, and one row per app and transaction id, so a repeated insert fails.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS accounts(
  id TEXT PRIMARY KEY,
  app_id TEXT NOT NULL,
  device_id TEXT NOT NULL,
  ads_id TEXT,
  platform INTEGER NOT NULL DEFAULT 0,
  locked INTEGER NOT NULL DEFAULT 0,
  coin INTEGER NOT NULL DEFAULT 0,
  money INTEGER NOT NULL DEFAULT 0 CHECK(money >= 0),
  exp INTEGER NOT NULL DEFAULT 0,
  level_map_current INTEGER NOT NULL DEFAULT 0,
  win INTEGER NOT NULL DEFAULT 0,
  lose INTEGER NOT NULL DEFAULT 0,
  high_record INTEGER NOT NULL DEFAULT 0,
  game_data TEXT NOT NULL DEFAULT '',
  buy_no_ads INTEGER NOT NULL DEFAULT 0,
  tapjoy_clicks INTEGER NOT NULL DEFAULT 0,
  fyber_clicks INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  last_login INTEGER NOT NULL,
  UNIQUE(app_id, device_id)
);
CREATE INDEX IF NOT EXISTS accounts_by_ads_id ON accounts(app_id, ads_id);
CREATE TABLE IF NOT EXISTS cooldowns(
  account_id TEXT NOT NULL REFERENCES accounts(id),
  cooldown_key TEXT NOT NULL,
  until INTEGER NOT NULL,
  PRIMARY KEY(account_id, cooldown_key)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS reward_views(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  position INTEGER NOT NULL,
  cooldown_key TEXT NOT NULL,
  announced_at INTEGER NOT NULL,
  confirmed_at INTEGER,
  amount INTEGER NOT NULL DEFAULT 0,
  received INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS reward_views_by_account ON reward_views(account_id, seq);
CREATE TABLE IF NOT EXISTS reward_transactions(
  app_id TEXT NOT NULL,
  transaction_id TEXT NOT NULL,
  reward_id TEXT NOT NULL,
  reward_amount INTEGER NOT NULL,
  reward_item TEXT NOT NULL,
  received_at INTEGER NOT NULL,
  PRIMARY KEY(app_id, transaction_id)
) WITHOUT ROWID;
)SQL";

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

// Resets the handle but does not finalize it, since the connection's cache owns it. Clearing the
// bindings keeps one use's values from reaching the next.
Statement::~Statement() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

// Parameters count from 1, while the columns read below count from 0.
Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view may die before Step.
  if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(db_, "bind");
  }
  return *this;
}

Statement& Statement::BindOptional(int index, const std::optional<std::string>& text) {
  if (!text) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) Fail(db_, "bind");
    return *this;
  }
  return Bind(index, std::string_view(*text));
}

// Stop at the first false: another step would run the statement again from its start.
bool Statement::Step() {
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "query");
}

// A NULL column reads as 0; use IsNull where the difference matters.
std::int64_t Statement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::Text(int column) const {
  // The text is fetched before its byte count, because fetching may convert the value and change
  // its length.
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::optional<std::string> Statement::OptionalText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

Connection::Connection(const std::string& path) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message and must be closed; the
    // reason is copied first.
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError("cannot open the database " + path + ": " + reason);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Writers wait for each other instead of failing; the longest write is a few statements.
  sqlite3_busy_timeout(db_, 10000);
  Execute("PRAGMA journal_mode=WAL");
  // Money must survive a power cut too, so every commit reaches the disk.
  Execute("PRAGMA synchronous=FULL");
  // SQLite keeps this setting per connection, so without it here the REFERENCES clauses might not
  // be enforced.
  Execute("PRAGMA foreign_keys=ON");
}

Connection::~Connection() {
  // Statements go first: sqlite3_close refuses to close a connection that still has some.
  for (auto& [sql, statement] : cache_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

// The cache is keyed by the whole SQL text and never shrinks, so values belong in bound
// parameters. Two live Statements of the same text would share one handle and disturb each other.
Statement Connection::Prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
      Fail(db_, "prepare");
    }
    it = cache_.emplace(sql, statement).first;
  }
  return Statement(it->second, db_);
}

// Unlike Prepare, this caches nothing and accepts several statements in one string, as kSchema
// needs.
void Connection::Execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string reason = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw DatabaseError("database statement failed: " + reason);
  }
}

// Counts the rows of the latest INSERT, UPDATE or DELETE on this connection, so read it before the
// next one.
int Connection::Changes() const { return sqlite3_changes(db_); }

Transaction::Transaction(Connection& connection) : connection_(connection) {
  // A plain BEGIN would take the write lock only at the first write; if another writer had
  // committed since this transaction's first read, SQLite would refuse the write at once, despite
  // the busy timeout.
  connection_.Prepare("BEGIN IMMEDIATE").Run();
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    connection_.Prepare("ROLLBACK").Run();
  } catch (const DatabaseError&) {
    // SQLite has rolled back by itself when a statement failed in a way that ends the transaction.
  }
}

void Transaction::Commit() {
  connection_.Prepare("COMMIT").Run();
  // Cleared only after COMMIT succeeds; if it throws, the destructor still rolls back.
  open_ = false;
}

Database::Database(std::string path) : path_(std::move(path)) {
  auto connection = std::make_unique<Connection>(path_);
  connection->Execute(kSchema);
  idle_.push_back(std::move(connection));
}

// Reuses the most recently returned connection, or opens a new one outside the lock so that a slow
// open does not hold up other threads. Nothing caps the number: the pool grows to the most leases
// held at once.
Database::Lease Database::Acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  return Lease(*this, std::make_unique<Connection>(path_));
}

Database::Lease::~Lease() {
  // A moved-from lease holds no connection and returns nothing. The Database must outlive its
  // leases, as its mutex and list are used here.
  if (!connection_) return;
  std::lock_guard lock(owner_.mutex_);
  owner_.idle_.push_back(std::move(connection_));
}

}  // namespace woodspin::server
