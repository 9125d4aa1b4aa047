/*
 * Takes a snapshot of the preferences database at construction, and the getters answer from that
 * copy. Plain records go to values_; the SDK's encrypted entry is also decrypted and parsed into
 * local_. Later writes by the program need a new StoredState to be seen.
 */
#include "tests/game/support/StoredState.h"

#include <sqlite3.h>

#include <stdexcept>

#include "game/gameplay/GameManager.h"
#include "sdk/Modules/DataSaveCipher.h"
#include "sdk/Modules/ZorbelConfig.h"

namespace game::testing {

namespace {
// The SDK keeps its local store as one encrypted preference under this key.
constexpr const char* LocalStoreKey = "_____DataSave";
}  // namespace

StoredState::StoredState(const std::filesystem::path& dataFolder) {
  const auto file = dataFolder / "preferences.sqlite3";
  if (!std::filesystem::exists(file)) return;
  sqlite3* db = nullptr;
  // Read-only beside the program's own connection: the write-ahead log lets both be.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails, and it has to be closed too.
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file.string());
  }
  // Waits up to five seconds for a lock held by the running program instead of failing at once.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM preferences", -1, &select, nullptr) == SQLITE_OK) {
    while (sqlite3_step(select) == SQLITE_ROW) {
      const auto* key = sqlite3_column_text(select, 0);
      const auto* value = sqlite3_column_text(select, 1);
      // The column pointers last only until the next step, so the text is copied into the map. A
      // NULL value is kept as an empty string.
      if (key) values_[reinterpret_cast<const char*>(key)] = value ? reinterpret_cast<const char*>(value) : "";
    }
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  // Without this entry local_ stays empty and Coins returns nullopt.
  if (auto sealed = Text(LocalStoreKey)) {
    using namespace Zorbel::SDK::Ads;
    local_ = detail::ParseDataSaveMap(detail::DataSaveDecrypt(*sealed, ZorbelConfig::Instance().dataSaveKey));
  }
}

std::optional<std::string> StoredState::Text(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<int> StoredState::Int(const std::string& key) const {
  auto text = Text(key);
  if (!text) return std::nullopt;
  // An absent key gives nullopt, but text that does not start with a number makes stoi throw.
  return std::stoi(*text);
}

std::optional<int> StoredState::Coins() const {
  auto found = local_.find("Coin");
  if (found == local_.end()) return std::nullopt;
  return std::stoi(found->second);
}

std::optional<std::chrono::system_clock::time_point> StoredState::NextGift() const {
  auto text = Text(GameManager::NextGiftTime.Key());
  if (!text) return std::nullopt;
  // The stored number is a file time, too large for an int, hence stoll.
  return StoredTime::FromFileTime(std::stoll(*text));
}

}  // namespace game::testing
