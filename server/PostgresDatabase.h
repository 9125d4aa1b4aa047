#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "server/AccountStore.h"
#include "server/ConnectionLease.h"

struct pg_conn;
struct pg_result;

namespace woodspin::server {

// A statement parameter in text form; nullopt is SQL NULL.
struct PgValue {
  PgValue(std::string_view text) : text(std::string(text)) {}
  PgValue(const std::string& text) : text(text) {}
  PgValue(const char* text) : text(std::string(text)) {}
  PgValue(const std::optional<std::string>& value) : text(value) {}
  PgValue(std::int64_t number) : text(std::to_string(number)) {}
  PgValue(int number) : text(std::to_string(number)) {}
  static PgValue Flag(bool value) { return PgValue(value ? "true" : "false"); }
  std::optional<std::string> text;
};

// One result; rows are read with Row(i), which answers what AccountRows.h expects of a row.
class PgResult {
 public:
  explicit PgResult(pg_result* result) : result_(result) {}
  PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  ~PgResult();

  int Rows() const;
  // Rows changed by an INSERT, UPDATE or DELETE.
  int Changed() const;

  class RowView {
   public:
    RowView(const pg_result* result, int row) : result_(result), row_(row) {}
    std::string Text(int column) const;
    std::int64_t Integer(int column) const;
    std::optional<std::string> OptionalText(int column) const;
    bool IsNull(int column) const;
    bool Flag(int column) const;

   private:
    const pg_result* result_;
    int row_;
  };
  RowView Row(int row) const { return RowView(result_, row); }

 private:
  pg_result* result_;
};

// Two transactions got in each other's way (a deadlock or a serialization failure): the
// transaction was rolled back and may simply run again.
struct PgConflict : DatabaseError {
  using DatabaseError::DatabaseError;
};

// One connection with its prepared statements; used by one thread at a time. Failures throw
// DatabaseUnavailable when the server cannot be reached or the connection is lost, PgConflict
// for conflicts, and DatabaseError otherwise.
class PgConnection {
 public:
  explicit PgConnection(const std::string& address);
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;
  ~PgConnection();

  // `sql` is prepared once per connection and kept.
  PgResult Run(const std::string& sql, const std::vector<PgValue>& values = {});
  // Statements without parameters, several allowed, not prepared.
  void Execute(const std::string& sql);
  // False once the server closed the connection, which an idle connection learns without a request.
  bool Usable();

 private:
  [[noreturn]] void Fail(pg_result* result, const std::string& what);
  pg_conn* connection_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;  // SQL to statement name
};

// A pool of connections to one PostgreSQL database, at most `size` at a time; a connection that
// broke is dropped and a new one made on demand, so the pool recovers once the server is back.
class PgPool {
 public:
  PgPool(std::string address, int size);

  using Lease = ConnectionLease<PgPool, PgConnection>;
  // Lends an idle connection that still works, closing the broken ones it finds, or opens one.
  Lease Acquire();
  // Takes the connection back as it is; the next Acquire finds out whether it broke.
  void Release(std::unique_ptr<PgConnection> connection);

  // Runs `work(connection)` in one transaction: committed when the PgOutcome it answers says so,
  // rolled back otherwise or when it throws, and run again from the start after a conflict.
  template <class Work>
  auto Transact(Work work) -> std::invoke_result_t<Work, PgConnection&>;

 private:
  std::string address_;
  int size_;
  int open_ = 0;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
};

// What a transaction's work decides: keep its changes, or roll them back and answer anyway.
template <class Result>
struct PgOutcome {
  Result result;
  bool commit;
};

template <class Work>
auto PgPool::Transact(Work work) -> std::invoke_result_t<Work, PgConnection&> {
  for (int attempt = 1;; ++attempt) {
    auto db = Acquire();
    try {
      db->Execute("BEGIN");
      auto outcome = work(*db);
      db->Execute(outcome.commit ? "COMMIT" : "ROLLBACK");
      return outcome;
    } catch (const PgConflict&) {
      db->Execute("ROLLBACK");
      if (attempt == 5) throw;
    } catch (const DatabaseUnavailable&) {
      throw;
    } catch (...) {
      // The connection stays usable for the next request once this transaction is gone.
      try {
        db->Execute("ROLLBACK");
      } catch (const DatabaseError&) {
      }
      throw;
    }
  }
}

}  // namespace woodspin::server
