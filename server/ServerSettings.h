#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Settings.h"
#include "server/RequestBodies.h"

namespace woodspin::server {

// The six cooldown types a rewarded video can restart, each with the position the game shows it
// at; a cooldown key is the type, "_" and the application id. A view that names no type (the
// SDK's test screens send an empty one) is held to the first type of its position.
struct CooldownType {
  std::string_view name;
  AdPosition position;
};
inline constexpr std::array<CooldownType, 6> kCooldownTypes = {{{"shopGemRewardCD", AdPosition::Shop},
                                                                 {"gameplayCD", AdPosition::Normal},
                                                                 {"shopCoinRewardCD", AdPosition::Normal},
                                                                 {"doubleRewardCD", AdPosition::Normal},
                                                                 {"levelUpCD", AdPosition::Normal},
                                                                 {"unlockSkinCD", AdPosition::Normal}}};

// One game the back-end serves, found by its application id.
struct AppSettings {
  std::string name;  // its key under "applications"
  std::string gamePackageId;
  std::int64_t gameId = 0;
  nlohmann::json gameConfig;  // an object, or null when none is set
  // The ad-network key records sent with the account, each null when not set.
  nlohmann::json adMob, tapJoy, fyber, ironSource;
  std::map<std::string, std::int64_t, std::less<>> cooldownSeconds;  // by cooldown type
  std::array<std::int32_t, 3> rewardMoney{};                         // money a confirmed view grants, by position
  std::string rewardCallbackSecret;                                  // empty: this game's callbacks are refused
  std::string offerWallCallbackSecret;                               // the same, for both offer walls' callbacks

  std::string CooldownKey(std::string_view type) const;
  // The key a rewarded video at `position` announced under `key` is held to: one of this game's
  // keys of that position, or the position's first for an empty type ("_" and the application id).
  // Empty when `key` is none of them: a made-up key would have no cooldown, and another
  // position's key a shorter one.
  std::string ViewCooldownKey(AdPosition position, std::string_view key) const;
  // Seconds that a confirmed view under `cooldownKey` starts; 0 for keys of other games or unknown types.
  std::int64_t CooldownFor(std::string_view cooldownKey) const;
};

enum class DatabaseEngine { Sqlite, Postgresql };

// Where the accounts live. SQLite is the embedded default for one process; PostgreSQL serves
// several back-end processes or machines at once.
struct DatabaseSettings {
  DatabaseEngine engine = DatabaseEngine::Sqlite;
  std::string file = "woodspin-server.db";  // SQLite
  std::string connection;                   // PostgreSQL connection address; may hold a password, never logged
  int connections = 16;                     // PostgreSQL connections this process keeps at most

  // What the log may say about the database: the file, or the address without its password.
  std::string Describe() const;
};

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 8443;
  bool plainHttp = false;
  std::string certificate;
  std::string privateKey;
  DatabaseSettings database;
  std::string tokenSecret;  // empty until set or made for a development run
  std::int64_t tokenLifetimeSeconds = 86400;
  // What one connection may take before it is refused or closed; durations in seconds.
  std::size_t maxBodyBytes = 65536;
  std::size_t maxHeadBytes = 16384;
  int maxHeaders = 100;
  double handshakeSeconds = 10;
  double headSeconds = 10;                    // from the head's first byte
  double bodySeconds = 30;                    // at most, whatever the body's size
  std::size_t bodyMinBytesPerSecond = 65536;  // slower bodies are cut off
  double keepAliveSeconds = 60;               // idle between requests
  int keepAliveMaxRequests = 10000;
  double writeSeconds = 10;  // a reply the client does not take in this time ends its connection
  int maxConnections = 50000;
  int maxConnectionsPerAddress = 256;  // 0: no limit (behind a load balancer)
  // The process: threads that serve the connections (0: one per core), workers that run the
  // requests' database work, and how long a stop waits for the requests under way.
  int ioThreads = 0;
  int threads = 64;
  double stopSeconds = 10;
  bool logRequests = true;
  std::vector<AppSettings> applications;

  const AppSettings* FindApplication(std::string_view gamePackageId) const;
  // The game whose key record (`&AppSettings::tapJoy`, `&AppSettings::fyber`) holds `key` under
  // `member`, or null.
  const AppSettings* FindApplicationByKey(const nlohmann::json AppSettings::*record, std::string_view member,
                                          std::string_view key) const;
};

struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every key of the settings, for the check that warns about keys nothing reads.
std::vector<engine::KnownSetting> ServerSettingKeys();

// Reads and checks every value; the first wrong one throws SettingsError naming its key.
// The token secret is read but not required here: only serving needs it.
ServerSettings ReadServerSettings(const nlohmann::json& values);
// Serving refuses plain HTTP off loopback and a token secret shorter than this.
inline constexpr std::size_t kMinimumSecretLength = 32;
void CheckServingSettings(const ServerSettings& settings);
bool IsLoopbackHost(std::string_view host);

}  // namespace woodspin::server
