#include "engine/Storage/Preferences.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "engine/App/Engine.h"
#include "engine/Core/EngineOwned.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// The committed values live in memory too; changes since the last commit wait
// in `pending` (nullopt marks a deletion) until the end of the frame.
struct Store {
  std::unique_ptr<sqlite3, DatabaseCloser> db;
  std::filesystem::path file;
  std::map<std::string, Value> values;
  std::map<std::string, std::optional<Value>> pending;
  bool deleteAll = false;
  // Commits that failed in a row, and when each distinct failure was last logged.
  int failedCommits = 0;
  std::map<std::string, double> failureLoggedAt;
  std::optional<std::string> injectedFailure;
  std::optional<double> reopenTriedAt;
  bool warnedUnflushed = false;
};

// A failing disk fails every frame's two commits: each distinct failure is
// logged once, then again at most every 30 s while it lasts.
constexpr double FailureLogInterval = 30.0;

void ReportFailedCommit(Store& store, const std::string& error) {
  ++store.failedCommits;
  const double now = Time::UnscaledTimeSinceStart();
  auto [it, first] = store.failureLoggedAt.try_emplace(error, now);
  if (!first && now >= it->second && now - it->second < FailureLogInterval) return;
  it->second = now;
  Log::Error(error + " (" + store.file.string() + "; " + std::to_string(store.failedCommits) +
             " failed commits so far; the changes are kept in memory and written as soon as a commit succeeds)");
}

// The current engine's store; outside an engine's life, the one the next
// engine takes over.
Store& State() { return detail::Owned<Store>::Get(); }

void Execute(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error(std::string("preferences: ") + text + " in: " + sql);
  }
}

struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("preferences: ") + sqlite3_errmsg(db));
  }
  return Statement(raw);
}

void LoadAll(Store& store) {
  store.values.clear();
  auto select = Prepare(store.db.get(), "SELECT key, kind, value FROM preferences");
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    int kind = sqlite3_column_int(select.get(), 1);
    if (kind == 0) {
      store.values[key] = sqlite3_column_int(select.get(), 2);
    } else if (kind == 1) {
      store.values[key] = static_cast<float>(sqlite3_column_double(select.get(), 2));
    } else {
      auto* text = sqlite3_column_text(select.get(), 2);
      store.values[key] = std::string(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
}

// The file the program (or a test, for its device) opened: each engine after
// opens it again on first use, as a program started again on the device
// would, until Close() forgets it and the default file is used again.
std::optional<std::filesystem::path>& OpenedFile() {
  static std::optional<std::filesystem::path> file;
  return file;
}

void OpenStore(Store& store, const std::filesystem::path& file);

Store& Ready() {
  auto& store = State();
  if (!store.db) OpenStore(store, OpenedFile().value_or(Preferences::DefaultFile()));
  return store;
}

// A running engine without the flush keeps changes in memory until Save():
// say so once, since a kill would then lose them.
void WarnIfNotFlushed() {
  auto& store = State();
  if (store.warnedUnflushed || !Engine::Exists() || Engine::Get().GetSystem<PreferencesFlush>()) return;
  store.warnedUnflushed = true;
  Log::Warning("preferences: no PreferencesFlush is installed; changes are written only on Save()");
}

std::optional<Value> Lookup(const std::string& key) {
  auto& store = Ready();
  if (auto it = store.pending.find(key); it != store.pending.end()) return it->second;
  if (store.deleteAll) return std::nullopt;
  if (auto it = store.values.find(key); it != store.values.end()) return it->second;
  return std::nullopt;
}

void Put(const std::string& key, std::optional<Value> value) {
  WarnIfNotFlushed();
  Ready().pending[key] = std::move(value);
}

}  // namespace

void Preferences::InstallFlush(Engine& engine) {
  if (!engine.GetSystem<PreferencesFlush>()) engine.AddSystem<PreferencesFlush>();
}

std::filesystem::path Preferences::DefaultFile() {
  auto configured = Settings::Current().Get<std::string>("preferencesFile", "");
  return configured.empty() ? DataFolder() / "preferences.sqlite3" : std::filesystem::path(configured);
}

std::filesystem::path Preferences::File() { return Ready().file; }

namespace {
std::unique_ptr<sqlite3, DatabaseCloser> OpenDatabase(const std::filesystem::path& file) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
  if (rc != SQLITE_OK) throw std::runtime_error("preferences: cannot open " + file.string());
  // WAL with full sync: a kill between frames never loses a committed frame.
  Execute(db.get(), "PRAGMA journal_mode=WAL");
  Execute(db.get(), "PRAGMA synchronous=FULL");
  Execute(db.get(),
          "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
  return db;
}

// A file that was read-only when it was opened keeps its connection read-only
// after it becomes writable: while commits fail, a new connection is tried at
// most once a second and kept once it can take the write lock.
void ReopenIfWritableAgain(Store& store) {
  const double now = Time::UnscaledTimeSinceStart();
  if (store.reopenTriedAt && now >= *store.reopenTriedAt && now - *store.reopenTriedAt < 1.0) return;
  store.reopenTriedAt = now;
  try {
    auto db = OpenDatabase(store.file);
    Execute(db.get(), "BEGIN IMMEDIATE");
    Execute(db.get(), "ROLLBACK");
    store.db = std::move(db);
  } catch (const std::runtime_error&) {
    // Still not writable: the next failed commit looks again.
  }
}
}  // namespace

void Preferences::Open(const std::filesystem::path& file) {
  OpenStore(State(), file);
  OpenedFile() = file;
}

namespace {
void CloseStore(Store& store);

void OpenStore(Store& store, const std::filesystem::path& file) {
  CloseStore(store);
  auto db = OpenDatabase(file);
  store.db = std::move(db);
  store.reopenTriedAt.reset();
  store.file = file;
  store.pending.clear();
  store.deleteAll = false;
  store.failedCommits = 0;
  store.failureLoggedAt.clear();
  LoadAll(store);
}

void Commit(Store& store);

void CloseStore(Store& store) {
  if (!store.db) return;
  Commit(store);
  store.db.reset();
  store.values.clear();
  store.pending.clear();
}
}  // namespace

void Preferences::Close() {
  CloseStore(State());
  OpenedFile().reset();
}

void Preferences::Save() { Commit(State()); }

namespace {
void Commit(Store& store) {
  if (!store.db || (store.pending.empty() && !store.deleteAll)) return;
  sqlite3* db = store.db.get();
  try {
    if (store.injectedFailure) throw std::runtime_error(*store.injectedFailure);
    Execute(db, "BEGIN IMMEDIATE");
    if (store.deleteAll) Execute(db, "DELETE FROM preferences");
    auto upsert = Prepare(db, "INSERT INTO preferences(key, kind, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value");
    auto remove = Prepare(db, "DELETE FROM preferences WHERE key=?1");
    for (auto& [key, value] : store.pending) {
      sqlite3_stmt* s = value ? upsert.get() : remove.get();
      sqlite3_reset(s);
      sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (value) {
        sqlite3_bind_int(s, 2, static_cast<int>(value->index()));
        if (auto* i = std::get_if<int>(&*value)) sqlite3_bind_int(s, 3, *i);
        if (auto* f = std::get_if<float>(&*value)) sqlite3_bind_double(s, 3, *f);
        if (auto* t = std::get_if<std::string>(&*value)) sqlite3_bind_text(s, 3, t->c_str(), -1, SQLITE_TRANSIENT);
      }
      if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(std::string("preferences: ") + sqlite3_errmsg(db));
    }
    Execute(db, "COMMIT");
  } catch (const std::exception& e) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Keep the changes buffered: the next save tries again.
    ReportFailedCommit(store, e.what());
    ReopenIfWritableAgain(store);
    return;
  }
  if (store.failedCommits > 0) {
    Log::Warning("preferences: " + store.file.string() + " is written again after " +
                 std::to_string(store.failedCommits) + " failed commits; nothing was lost");
    store.failedCommits = 0;
    store.failureLoggedAt.clear();
  }
  if (store.deleteAll) store.values.clear();
  for (auto& [key, value] : store.pending) {
    if (value) {
      store.values[key] = *value;
    } else {
      store.values.erase(key);
    }
  }
  store.pending.clear();
  store.deleteAll = false;
}
}  // namespace

// The store opened before the engine (a program's start-up, a fixture) is the
// engine's from now on. The engine's end commits it and closes it: the next
// engine opens the file again, with none of this one's unwritten changes,
// failures or warnings.
namespace detail {
std::shared_ptr<void> AdoptPreferences() {
  auto& outside = Owned<Store>::Get();  // no engine's yet: the detached one
  std::shared_ptr<Store> store(new Store(std::move(outside)), [](Store* s) {
    CloseStore(*s);
    Owned<Store>::current = nullptr;
    delete s;
  });
  outside = Store{};
  Owned<Store>::current = store.get();
  return store;
}
}  // namespace detail

void detail::InjectPreferencesCommitFailure(std::optional<std::string> error) {
  State().injectedFailure = std::move(error);
}

void Preferences::SetInt(const std::string& key, int value) { Put(key, Value(value)); }
void Preferences::SetFloat(const std::string& key, float value) { Put(key, Value(value)); }
void Preferences::SetString(const std::string& key, const std::string& value) { Put(key, Value(value)); }

int Preferences::GetInt(const std::string& key, int fallback) {
  auto v = Lookup(key);
  if (v) {
    if (auto* i = std::get_if<int>(&*v)) return *i;
  }
  return fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) {
  auto v = Lookup(key);
  if (v) {
    if (auto* f = std::get_if<float>(&*v)) return *f;
  }
  return fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
  auto v = Lookup(key);
  if (v) {
    if (auto* s = std::get_if<std::string>(&*v)) return *s;
  }
  return fallback;
}

bool Preferences::HasKey(const std::string& key) { return Lookup(key).has_value(); }
void Preferences::DeleteKey(const std::string& key) { Put(key, std::nullopt); }

void Preferences::DeleteAll() {
  auto& store = Ready();
  store.pending.clear();
  store.deleteAll = true;
}

}  // namespace engine
