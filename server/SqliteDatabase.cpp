/*
 * Opens the SQLite file, upgrades its schema, and then runs three threads beside the callers. A
 * submitted change goes from the queue to the writer thread, which commits it with its batch and
 * hands the outcome to the answer thread, and that one wakes the caller. Commits that leave a long
 * log raise a flag for the checkpoint thread. Reads bypass all this with pooled connections that a
 * lease gives back. Each hand-over has its own mutex, condition variable and stop flag, and the
 * stop flags must be set in the direction the work flows.
 */
#include "server/SqliteDatabase.h"

#include <pthread.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <new>
#include <thread>

namespace woodspin::server {
namespace {

// The schema, one step per version; a step never drops or rewrites what an earlier one stored.
// Version 1 is the schema of the releases before the version table, so its statements leave an
// existing database as it is.
const std::vector<std::string> kMigrations = {R"SQL(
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
)SQL",
                                              // 2: the offer walls' credited transactions.
                                              R"SQL(
CREATE TABLE IF NOT EXISTS offerwall_transactions(
  wall TEXT NOT NULL,
  app_id TEXT NOT NULL,
  transaction_id TEXT NOT NULL,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  amount INTEGER NOT NULL CHECK(amount > 0),
  received_at INTEGER NOT NULL,
  PRIMARY KEY(wall, app_id, transaction_id)
) WITHOUT ROWID;
)SQL"};

// About 4 MB of log between checkpoints, SQLite's own default.
constexpr int kCheckpointPages = 1000;

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// MAX over an empty table still yields one row, holding NULL, so a new database counts as version
// 0 and starts at the first migration.
int SchemaVersionOn(SqliteConnection& connection) {
  auto query = connection.Prepare("SELECT MAX(version) FROM schema_version");
  return query.Step() && !query.IsNull(0) ? static_cast<int>(query.Integer(0)) : 0;
}

}  // namespace

// A reset keeps the bound values, so they are cleared separately; otherwise the next user of the
// cached statement could inherit them. The reset also ends the read snapshot that a half-read
// query holds, which would keep a checkpoint from finishing.
SqliteStatement::~SqliteStatement() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view may point to a
  // temporary that is gone before Step.
  if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(db_, "bind");
  }
  return *this;
}

// A missing value is stored as NULL, while an empty string stays an empty string; OptionalText
// keeps the same distinction on the way back.
SqliteStatement& SqliteStatement::BindOptional(int index, const std::optional<std::string>& text) {
  if (!text) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) Fail(db_, "bind");
    return *this;
  }
  return Bind(index, std::string_view(*text));
}

bool SqliteStatement::Step() {
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "query");
}

std::int64_t SqliteStatement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::Text(int column) const {
  // The text is fetched before its length, because this call may convert the value and the byte
  // count must be that of the converted text. Using the count also keeps embedded zero bytes.
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::optional<std::string> SqliteStatement::OptionalText(int column) const {
  // The type is asked before the text is read, since SQLite leaves a column's reported type
  // undefined after a conversion.
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

}  // namespace woodspin::server

// SQLite's mutexes, as pthread mutexes that spin a little before they sleep. Every read
// transaction takes the database's shared-memory mutex, for a moment only; with the default
// mutexes, readers on several threads put each other to sleep on it and wake each other up, which
// cost more than the reads themselves.
struct sqlite3_mutex {
  pthread_mutex_t mutex;
};

namespace woodspin::server {
namespace {

void InitMutex(sqlite3_mutex& m, int type) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, type);
  pthread_mutex_init(&m.mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

// SQLITE_MUTEX_STATIC_MAIN (2) to SQLITE_MUTEX_STATIC_VFS3 (13).
constexpr int kFirstStatic = SQLITE_MUTEX_STATIC_MAIN;
// Twelve entries, for ids 2 to 13. They belong to the process and are never passed to delete,
// unlike the mutexes MutexAlloc creates.
sqlite3_mutex staticMutexes[SQLITE_MUTEX_STATIC_VFS3 - kFirstStatic + 1];

int MutexInit() {
  // The initializer of a local static runs once even when threads race here, so a repeated call
  // never initializes a mutex that may be in use.
  static const bool ready = [] {
    for (sqlite3_mutex& m : staticMutexes) InitMutex(m, PTHREAD_MUTEX_ADAPTIVE_NP);
    return true;
  }();
  (void)ready;
  return SQLITE_OK;
}

sqlite3_mutex* MutexAlloc(int id) {
  if (id == SQLITE_MUTEX_FAST || id == SQLITE_MUTEX_RECURSIVE) {
    // An exception must not travel through SQLite's C code, so a failed allocation becomes a null
    // result, which SQLite treats as out of memory.
    auto* m = new (std::nothrow) sqlite3_mutex;
    if (m) InitMutex(*m, id == SQLITE_MUTEX_FAST ? PTHREAD_MUTEX_ADAPTIVE_NP : PTHREAD_MUTEX_RECURSIVE);
    return m;
  }
  if (id < kFirstStatic || id > SQLITE_MUTEX_STATIC_VFS3) return nullptr;
  // Id 2 gives entry 0 and id 13 gives entry 11; the check above keeps every other id out of the
  // array.
  return &staticMutexes[id - kFirstStatic];
}

void MutexFree(sqlite3_mutex* m) {
  pthread_mutex_destroy(&m->mutex);
  delete m;
}

// The entries are positional and must keep the order of SQLite's struct: init, end, alloc, free,
// enter, try, leave, held, not held.
const sqlite3_mutex_methods kMutexMethods = {
    MutexInit,
    [] { return SQLITE_OK; },
    MutexAlloc,
    MutexFree,
    [](sqlite3_mutex* m) { pthread_mutex_lock(&m->mutex); },
    [](sqlite3_mutex* m) { return pthread_mutex_trylock(&m->mutex) == 0 ? SQLITE_OK : SQLITE_BUSY; },
    [](sqlite3_mutex* m) { pthread_mutex_unlock(&m->mutex); },
    // Only SQLite's debug builds ask these, in assertions.
    [](sqlite3_mutex*) { return 1; },
    [](sqlite3_mutex*) { return 1; },
};

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
  // Settable only before SQLite starts; later calls change nothing. Its memory statistics take one
  // process-wide lock on every allocation, which threads that read at once queue for.
  static const bool kConfigured = [] {
    sqlite3_config(SQLITE_CONFIG_MUTEX, &kMutexMethods);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)kConfigured;
  // NOMUTEX drops SQLite's own lock around the connection, so two threads must never use one at
  // the same time. Here the writer and checkpointer each have a single thread after construction,
  // and a pooled connection is out on one lease at a time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close. A failed open usually
    // still leaves a handle that has to be closed.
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
  // This setting is not stored in the file; without it on each connection, the REFERENCES clauses
  // of the schema might not be enforced.
  Execute("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() {
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  for (auto& [sql, statement] : cache_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

// The cache key is the exact SQL text, so values should be bound rather than written into it, or
// the cache grows with every new value. Two live SqliteStatements with the same text would share
// one underlying statement, and the end of one would reset the other; let the first go out of
// scope before preparing that text again.
SqliteStatement SqliteConnection::Prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
      Fail(db_, "prepare");
    }
    // Stored only after a successful prepare, so a failure leaves no null statement behind for the
    // next call.
    it = cache_.emplace(sql, statement).first;
  }
  return SqliteStatement(it->second, db_);
}

// Runs every statement in the text and drops any rows, which lets a whole migration be one string.
// Prepare compiles only the first statement of its text.
void SqliteConnection::Execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string reason = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw DatabaseError("database statement failed: " + reason);
  }
}

// Counts the rows of the connection's latest INSERT, UPDATE or DELETE, so read it before running
// another. An UPDATE that matches no row gives 0.
int SqliteConnection::Changes() const { return sqlite3_changes(db_); }

SqliteDatabase::SqliteDatabase(std::string path) : path_(std::move(path)) {
  writer_ = std::make_unique<SqliteConnection>(path_);
  writer_->Execute("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
  // One migration per transaction. From version 0, the first pass runs entry 0 and stores 1, the
  // second runs entry 1 and stores 2, and the third finds nothing left and stops.
  for (;;) {
    // IMMEDIATE takes the write lock before the version is read, so two processes opening the same
    // file can't both decide to run the same step.
    writer_->Execute("BEGIN IMMEDIATE");
    try {
      int version = SchemaVersionOn(*writer_);
      if (version > static_cast<int>(kMigrations.size())) {
        throw DatabaseError("the database " + path_ + " has schema version " + std::to_string(version) +
                            ", newer than this program's " + std::to_string(kMigrations.size()));
      }
      if (version == static_cast<int>(kMigrations.size())) {
        writer_->Execute("COMMIT");
        break;
      }
      writer_->Execute(kMigrations[static_cast<std::size_t>(version)]);
      // The new number replaces the old row in the same transaction as the step, so a crash can't
      // leave a schema that disagrees with its version.
      writer_->Execute("DELETE FROM schema_version");
      writer_->Execute("INSERT INTO schema_version(version) VALUES(" + std::to_string(version + 1) + ")");
      writer_->Execute("COMMIT");
    } catch (...) {
      // A failing rollback is swallowed so that the caller gets the original error.
      try {
        writer_->Execute("ROLLBACK");
      } catch (const DatabaseError&) {
      }
      throw;
    }
  }
  // The writer only appends to the log; once it holds this many pages the checkpointer copies
  // them into the database file beside the writer (a passive checkpoint never blocks it).
  writer_->Execute("PRAGMA wal_autocheckpoint=0");
  checkpointer_ = std::make_unique<SqliteConnection>(path_);
  sqlite3_wal_hook(
      writer_->Handle(),
      [](void* self, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) {
          auto* database = static_cast<SqliteDatabase*>(self);
          {
            std::lock_guard lock(database->checkpointMutex_);
            database->checkpointDue_ = true;
          }
          database->checkpointWanted_.notify_one();
        }
        return SQLITE_OK;
      },
      this);
  // Log-ins touch index pages all over a large table; keep them in memory rather than reread them.
  writer_->Execute("PRAGMA cache_size=-65536");
  // The threads start last because they use the connections and the hook set up above. From here
  // on, writer_ belongs to the writer thread alone.
  answerThread_ = std::thread([this] { AnswerLoop(); });
  writerThread_ = std::thread([this] { WriterLoop(); });
  checkpointThread_ = std::thread([this] { CheckpointLoop(); });
}

void SqliteDatabase::CheckpointLoop() {
  for (;;) {
    {
      std::unique_lock lock(checkpointMutex_);
      checkpointWanted_.wait(lock, [&] { return checkpointStopping_ || checkpointDue_; });
      if (checkpointStopping_) return;
      // Cleared before the checkpoint runs, so a commit that arrives meanwhile can ask for another
      // round. Several requests before this point merge into one.
      checkpointDue_ = false;
    }
    // Busy (a reader holds an old snapshot) only leaves the rest for the next round.
    sqlite3_wal_checkpoint_v2(checkpointer_->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
}

// The writer stops first, since it still produces answers and checkpoint requests while it empties
// its queue; then the answer thread delivers what is left. Stopping them in another order could
// leave callers waiting forever. All leases must have ended, as they give their connections back
// to this object.
SqliteDatabase::~SqliteDatabase() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueReady_.notify_one();
  writerThread_.join();
  {
    std::lock_guard lock(answersMutex_);
    answersStopping_ = true;
  }
  answersReady_.notify_one();
  answerThread_.join();
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointStopping_ = true;
  }
  checkpointWanted_.notify_one();
  checkpointThread_.join();
  // Slots hold raw owning pointers, so they are deleted by hand; the connections in idle_ free
  // themselves.
  for (auto& slot : readerSlots_) delete slot.connection.exchange(nullptr);
}

int SqliteDatabase::SchemaVersion() {
  auto db = Read();
  return SchemaVersionOn(*db);
}

void SqliteDatabase::Submit(Job job) {
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(job));
  }
  queueReady_.notify_one();
}

void SqliteDatabase::WriterLoop() {
  std::vector<Job> batch;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queueReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // An empty queue here means stopping was asked for. With jobs still queued the loop goes on,
      // so every submitted change is committed or failed before the thread ends.
      if (queue_.empty()) return;
      // Takes everything at once: five waiting changes become one batch with one sync. Changes
      // submitted during the commit gather in the queue for the next batch.
      batch.swap(queue_);
    }
    std::vector<std::exception_ptr> errors = Commit(batch);
    {
      std::lock_guard lock(answersMutex_);
      answers_.push_back({std::move(batch), std::move(errors)});
    }
    answersReady_.notify_one();
    // The vector was moved from above; clearing it gives it a known empty state before it is
    // swapped with the queue again.
    batch.clear();
  }
}

void SqliteDatabase::AnswerLoop() {
  std::vector<Committed> committed;
  for (;;) {
    {
      std::unique_lock lock(answersMutex_);
      answersReady_.wait(lock, [&] { return answersStopping_ || !answers_.empty(); });
      if (answers_.empty()) return;
      committed.swap(answers_);
    }
    for (Committed& batch : committed) {
      for (std::size_t i = 0; i < batch.jobs.size(); ++i) {
        Job& job = batch.jobs[i];
        // A fiber's callback runs on this thread, so whatever it does delays the answers behind
        // it.
        if (job.committed) {
          job.committed(batch.errors[i]);
        } else if (batch.errors[i]) {
          job.done.set_exception(batch.errors[i]);
        } else {
          job.done.set_value();
        }
      }
    }
    committed.clear();
  }
}

// Answers one entry per job, in the batch's order. If the second of three jobs throws, the result
// is null, its exception, null, and the other two are still committed.
std::vector<std::exception_ptr> SqliteDatabase::Commit(std::vector<Job>& batch) {
  std::vector<std::exception_ptr> errors(batch.size());
  std::exception_ptr batchError;
  try {
    writer_->Prepare("BEGIN IMMEDIATE").Run();
    for (std::size_t i = 0; i < batch.size(); ++i) {
      writer_->Prepare("SAVEPOINT change").Run();
      try {
        batch[i].run(*writer_);
      } catch (...) {
        errors[i] = std::current_exception();
        // ROLLBACK TO undoes the job's writes but leaves the savepoint open, so the RELEASE below
        // is needed after a failure as well as after a success.
        writer_->Prepare("ROLLBACK TO change").Run();
      }
      writer_->Prepare("RELEASE change").Run();
    }
    writer_->Prepare("COMMIT").Run();
  } catch (...) {
    batchError = std::current_exception();
    try {
      writer_->Prepare("ROLLBACK").Run();
    } catch (const DatabaseError&) {
      // SQLite has rolled back by itself when the failure ended the transaction.
    }
  }
  // Nothing of the batch was stored, so jobs that ran without error must fail too; this also
  // replaces the errors of single jobs.
  if (batchError) std::fill(errors.begin(), errors.end(), batchError);
  return errors;
}

namespace {

// Where the calling thread starts looking among the reader slots, so that threads seldom meet.
std::size_t ThreadSlot() {
  thread_local const std::size_t slot = std::hash<std::thread::id>()(std::this_thread::get_id());
  return slot;
}

}  // namespace

SqliteDatabase::Lease SqliteDatabase::Read() {
  std::size_t start = ThreadSlot();
  // Tries each slot once and wraps around: a start that falls on slot 30 goes on with 31, 0, 1 and
  // so on.
  for (std::size_t i = 0; i < kReaderSlots; ++i) {
    auto& slot = readerSlots_[(start + i) % kReaderSlots].connection;
    // A plain load skips empty slots without the costlier exchange. It is only a hint; the
    // exchange below decides who gets the connection.
    if (slot.load(std::memory_order_relaxed) == nullptr) continue;
    // Acquire pairs with the release order in Release, so this thread sees everything the previous
    // user did to the connection.
    if (SqliteConnection* connection = slot.exchange(nullptr, std::memory_order_acquire)) {
      return Lease(*this, std::unique_ptr<SqliteConnection>(connection));
    }
  }
  {
    std::lock_guard lock(idleMutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  // Opened outside the lock, as it touches the file. The pool has no upper limit: it grows to the
  // largest number of leases held at once and doesn't shrink until the database is destroyed.
  return Lease(*this, std::make_unique<SqliteConnection>(path_));
}

void SqliteDatabase::Release(std::unique_ptr<SqliteConnection> connection) {
  std::size_t start = ThreadSlot();
  for (std::size_t i = 0; i < kReaderSlots; ++i) {
    auto& slot = readerSlots_[(start + i) % kReaderSlots].connection;
    SqliteConnection* empty = nullptr;
    // The exchange stores only into a slot that is still empty; a plain store could overwrite, and
    // so leak, a connection another thread had just put there.
    if (slot.load(std::memory_order_relaxed) == nullptr &&
        slot.compare_exchange_strong(empty, connection.get(), std::memory_order_release)) {
      // The slot owns the connection now, and another thread may already have taken it, so only
      // the local pointer is let go here.
      connection.release();
      return;
    }
  }
  std::lock_guard lock(idleMutex_);
  idle_.push_back(std::move(connection));
}

}  // namespace woodspin::server
