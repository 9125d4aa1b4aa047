#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "server/AccountStore.h"
#include "server/ConnectionLease.h"
#include "server/Fiber.h"

struct sqlite3;
struct sqlite3_stmt;

namespace woodspin::server {

class SqliteConnection;

// One prepared statement, reset when it goes out of scope so the connection can reuse it.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3_stmt* statement, sqlite3* db) : statement_(statement), db_(db) {}
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& BindOptional(int index, const std::optional<std::string>& text);
  // True while a row is available; throws DatabaseError on failure.
  bool Step();
  void Run() { while (Step()) {} }

  std::int64_t Integer(int column) const;
  std::string Text(int column) const;
  std::optional<std::string> OptionalText(int column) const;
  bool IsNull(int column) const;
  bool Flag(int column) const { return Integer(column) != 0; }

 private:
  sqlite3_stmt* statement_;
  sqlite3* db_;
};

// One SQLite connection with its cache of prepared statements; used by one thread at a time.
class SqliteConnection {
 public:
  explicit SqliteConnection(const std::string& path);
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection();

  // `sql` is prepared once per connection and kept.
  SqliteStatement Prepare(const std::string& sql);
  void Execute(const std::string& sql);
  int Changes() const;
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// Changes go through one writer thread with a connection of its own. It takes every change that
// waits, runs each inside a savepoint of one transaction and commits them together: one sync of
// the write-ahead log per batch instead of one per change, and no writer ever waits on the file's
// lock behind another of this process. A change returns once its batch is on disk. Reads use a
// pool of other connections and, in WAL mode, never wait for the writer. Checkpoints (copying
// the log into the database file, with their own syncs) run on a thread of their own, so no
// commit waits for one.
class SqliteDatabase {
 public:
  // Opens (or creates) the file and brings its schema to the newest version.
  explicit SqliteDatabase(std::string path);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  using Lease = ConnectionLease<SqliteDatabase, SqliteConnection>;
  // A reading connection for the calling thread until the lease ends.
  Lease Read();
  void Release(std::unique_ptr<SqliteConnection> connection);

  // Runs `change(connection)` on the writer inside its batch's transaction and answers its result
  // once committed. An exception from `change` undoes that change alone and is rethrown here; a
  // failed commit throws for every change of the batch.
  // Called on a Fiber, only the fiber waits for the commit, not its thread.
  template <class Change>
  auto Write(Change change) -> std::invoke_result_t<Change, SqliteConnection&> {
    using Result = std::invoke_result_t<Change, SqliteConnection&>;
    std::optional<Result> result;
    Job job{[&](SqliteConnection& connection) { result.emplace(change(connection)); }};
    if (Fiber* fiber = Fiber::Current()) {
      std::exception_ptr error;
      fiber->Wait([&](std::function<void()> resume) {
        job.committed = [&error, resume = std::move(resume)](std::exception_ptr failure) {
          error = std::move(failure);
          resume();
        };
        Submit(std::move(job));
      });
      if (error) std::rethrow_exception(error);
    } else {
      auto done = job.done.get_future();
      Submit(std::move(job));
      done.get();
    }
    return std::move(*result);
  }

  int SchemaVersion();

 private:
  struct Job {
    std::function<void(SqliteConnection&)> run;
    std::promise<void> done{};
    // Set for a fiber's change: told instead of `done`, with the change's failure or null.
    std::function<void(std::exception_ptr)> committed{};
  };
  void Submit(Job job);
  void WriterLoop();
  // Runs the batch in one transaction; answers each job's failure, or null where it is done.
  std::vector<std::exception_ptr> Commit(std::vector<Job>& batch);
  // Tells a committed batch's callers, beside the writer: waking each caller costs the writer
  // the time of another batch's statements.
  void AnswerLoop();

  std::string path_;
  // Idle reading connections: first in slots taken and given back without a lock (each I/O
  // thread reads several times a request), then, when every slot is full, in `idle_`.
  struct alignas(64) ReaderSlot {
    std::atomic<SqliteConnection*> connection{nullptr};
  };
  static constexpr std::size_t kReaderSlots = 32;
  std::array<ReaderSlot, kReaderSlots> readerSlots_;
  std::mutex idleMutex_;
  std::vector<std::unique_ptr<SqliteConnection>> idle_;

  std::unique_ptr<SqliteConnection> writer_;
  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::vector<Job> queue_;
  bool stopping_ = false;
  std::thread writerThread_;

  struct Committed {
    std::vector<Job> jobs;
    std::vector<std::exception_ptr> errors;
  };
  std::mutex answersMutex_;
  std::condition_variable answersReady_;
  std::vector<Committed> answers_;
  bool answersStopping_ = false;
  std::thread answerThread_;

  void CheckpointLoop();
  std::unique_ptr<SqliteConnection> checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool checkpointDue_ = false;
  bool checkpointStopping_ = false;
  std::thread checkpointThread_;
};

}  // namespace woodspin::server
