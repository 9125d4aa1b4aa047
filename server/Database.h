#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace woodspin::server {

struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Connection;

// One prepared statement, reset when it goes out of scope so the connection can reuse it.
class Statement {
 public:
  Statement(sqlite3_stmt* statement, sqlite3* db) : statement_(statement), db_(db) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindOptional(int index, const std::optional<std::string>& text);
  // True while a row is available; throws DatabaseError on failure.
  bool Step();
  void Run() { while (Step()) {} }

  std::int64_t Integer(int column) const;
  std::string Text(int column) const;
  std::optional<std::string> OptionalText(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3_stmt* statement_;
  sqlite3* db_;
};

// One SQLite connection with its cache of prepared statements; used by one thread at a time.
class Connection {
 public:
  explicit Connection(const std::string& path);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // `sql` is prepared once per connection and kept.
  Statement Prepare(const std::string& sql);
  void Execute(const std::string& sql);
  int Changes() const;

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// Every change is one transaction that takes the write lock at its start, so two changes of
// the same account never interleave. Rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void Commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

// The account database: a WAL-mode SQLite file and a pool of connections to it.
class Database {
 public:
  explicit Database(std::string path);

  class Lease {
   public:
    Lease(Database& owner, std::unique_ptr<Connection> connection) : owner_(owner), connection_(std::move(connection)) {}
    Lease(Lease&&) = default;
    ~Lease();
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

   private:
    Database& owner_;
    std::unique_ptr<Connection> connection_;
  };

  // A connection for the calling thread until the lease ends.
  Lease Acquire();

 private:
  std::string path_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace woodspin::server
