#include "server/AccountStore.h"

#include "server/Crypto.h"
#include "server/PostgresAccountStore.h"
#include "server/SqliteAccountStore.h"

namespace woodspin::server {

std::string NewRecordId() { return RandomHex(12); }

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
