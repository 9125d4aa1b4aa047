#include "server/PostgresDatabase.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cstdlib>

namespace woodspin::server {
namespace {

// SQLSTATE classes and codes that mean the server is gone or not serving yet.
bool IsUnavailable(std::string_view state) {
  return state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03" || state == "53300";
}

bool IsConflict(std::string_view state) { return state == "40001" || state == "40P01"; }

std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // libpq's messages run over several lines; a log entry is one.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    std::size_t end = text.find_first_not_of("\t ", at + 1);
    text.replace(at, (end == std::string::npos ? text.size() : end) - at, "; ");
  }
  return text.empty() ? "no reason given" : text;
}

}  // namespace

PgResult::~PgResult() { PQclear(result_); }

int PgResult::Rows() const { return PQntuples(result_); }

int PgResult::Changed() const { return std::atoi(PQcmdTuples(result_)); }

std::string PgResult::RowView::Text(int column) const {
  return std::string(PQgetvalue(result_, row_, column), static_cast<std::size_t>(PQgetlength(result_, row_, column)));
}

std::int64_t PgResult::RowView::Integer(int column) const {
  return std::strtoll(PQgetvalue(result_, row_, column), nullptr, 10);
}

std::optional<std::string> PgResult::RowView::OptionalText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

bool PgResult::RowView::IsNull(int column) const { return PQgetisnull(result_, row_, column) != 0; }

bool PgResult::RowView::Flag(int column) const { return PQgetvalue(result_, row_, column)[0] == 't'; }

PgConnection::PgConnection(const std::string& address) {
  // The address's own connect_timeout wins: later values override earlier ones.
  const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"5", "woodspin-server", address.c_str(), nullptr};
  connection_ = PQconnectdbParams(keys, values, 1);
  if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
    std::string reason = connection_ ? Trimmed(PQerrorMessage(connection_)) : "out of memory";
    PQfinish(connection_);
    connection_ = nullptr;
    throw DatabaseUnavailable("cannot connect to PostgreSQL: " + reason);
  }
  // Notices (such as "relation already exists, skipping") are not errors; keep them off stderr.
  PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);
  // Each statement is prepared once and run with many values, so its plan is made once too. By
  // default the planner makes it again on every run when the plan depends on a value, as the
  // batches' plans do on their arrays' lengths, and that costs the database more than the run.
  try {
    Execute("SET plan_cache_mode = force_generic_plan");
  } catch (...) {
    PQfinish(connection_);
    connection_ = nullptr;
    throw;
  }
}

PgConnection::~PgConnection() { PQfinish(connection_); }

void PgConnection::Fail(pg_result* result, const std::string& what) {
  const char* field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string state = field ? field : "";
  std::string reason = Trimmed(result && PQresultErrorMessage(result)[0] ? PQresultErrorMessage(result)
                                                                         : PQerrorMessage(connection_));
  PQclear(result);
  std::string message = what + ": " + reason;
  if (PQstatus(connection_) != CONNECTION_OK || IsUnavailable(state)) throw DatabaseUnavailable(message);
  if (IsConflict(state)) throw PgConflict(message);
  throw DatabaseError(message);
}

PgResult PgConnection::Run(const std::string& sql, const std::vector<PgValue>& values) {
  auto it = prepared_.find(sql);
  if (it == prepared_.end()) {
    std::string name = "s" + std::to_string(prepared_.size());
    PGresult* made = PQprepare(connection_, name.c_str(), sql.c_str(), 0, nullptr);
    if (PQresultStatus(made) != PGRES_COMMAND_OK) Fail(made, "prepare");
    PQclear(made);
    it = prepared_.emplace(sql, name).first;
  }
  std::vector<const char*> texts;
  texts.reserve(values.size());
  for (const auto& value : values) texts.push_back(value.text ? value.text->c_str() : nullptr);
  PGresult* result = PQexecPrepared(connection_, it->second.c_str(), static_cast<int>(texts.size()), texts.data(),
                                    nullptr, nullptr, 0);
  auto status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result, "query");
  return PgResult(result);
}

void PgConnection::Execute(const std::string& sql) {
  PGresult* result = PQexec(connection_, sql.c_str());
  auto status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result, "statement");
  PQclear(result);
}

bool PgConnection::Usable() {
  if (PQstatus(connection_) != CONNECTION_OK) return false;
  // An idle connection has nothing to read unless the server closed it or said it is shutting down.
  pollfd socket{PQsocket(connection_), POLLIN, 0};
  if (poll(&socket, 1, 0) == 0) return true;
  return PQconsumeInput(connection_) == 1 && PQstatus(connection_) == CONNECTION_OK && !PQisBusy(connection_) &&
         (socket.revents & (POLLHUP | POLLERR)) == 0;
}

PgPool::PgPool(std::string address, int size) : address_(std::move(address)), size_(size) {}

PgPool::Lease PgPool::Acquire() {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      if (connection->Usable()) return Lease(*this, std::move(connection));
      --open_;
    }
    if (open_ < size_) break;
    returned_.wait(lock);
  }
  ++open_;
  lock.unlock();
  try {
    return Lease(*this, std::make_unique<PgConnection>(address_));
  } catch (...) {
    lock.lock();
    --open_;
    returned_.notify_one();
    throw;
  }
}

void PgPool::Release(std::unique_ptr<PgConnection> connection) {
  {
    std::lock_guard lock(mutex_);
    // Kept even when broken: Acquire checks each idle connection before lending it, closes a
    // broken one and counts it out of `open_` there.
    idle_.push_back(std::move(connection));
  }
  returned_.notify_one();
}

}  // namespace woodspin::server
