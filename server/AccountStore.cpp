#include "server/AccountStore.h"

#include <chrono>
#include <cstdio>

#include "server/Crypto.h"
#include "server/PostgresAccountStore.h"
#include "server/SqliteAccountStore.h"

namespace woodspin::server {

// Milliseconds of the creation time (11 hex digits) and 52 random bits: new rows go to the end
// of the id index, so a batch of new accounts changes a page or two of it instead of one page
// each, which is that much less for the database to log, sync and copy back.
std::string NewRecordId() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  char time[12];
  std::snprintf(time, sizeof time, "%011llx", static_cast<unsigned long long>(ms.count()) & 0xFFFFFFFFFFFull);
  return time + RandomHex(7).substr(0, 13);
}

std::unique_ptr<AccountStore> OpenAccountStore(const DatabaseSettings& settings) {
  switch (settings.engine) {
    case DatabaseEngine::Sqlite:
      try {
        return std::make_unique<SqliteAccountStore>(settings.file);
      } catch (const DatabaseError& e) {
        throw DatabaseError(std::string("setting database.file: ") + e.what());
      }
    case DatabaseEngine::Postgresql:
      try {
        return std::make_unique<PostgresAccountStore>(settings.connection, settings.connections);
      } catch (const DatabaseError& e) {
        throw DatabaseError("setting database.connection (" + settings.Describe() + "): " + e.what());
      }
  }
  throw DatabaseError("setting database.engine names no engine");
}

}  // namespace woodspin::server
