#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/RequestBodies.h"
#include "server/ServerSettings.h"

namespace woodspin::server {

// A database failure: the request answers 500.
struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The database cannot be reached right now (down, restarting, connection lost): the request
// answers 503 and changed nothing; the store reconnects by itself on a later request.
struct DatabaseUnavailable : DatabaseError {
  using DatabaseError::DatabaseError;
};

// One account row: a device of one game.
struct Account {
  std::string id;
  std::string gamePackageId;
  std::string deviceId;
  std::optional<std::string> adsId;
  int platform = 0;
  bool locked = false;
  std::int64_t coin = 0;
  std::int64_t money = 0;
  std::int64_t exp = 0;
  std::int64_t levelMapCurrent = 0;
  std::int64_t win = 0;
  std::int64_t lose = 0;
  std::int64_t highRecord = 0;
  std::string gameData;  // Base64 text as the client sent it
  bool buyNoAds = false;
  std::int64_t tapjoyClicks = 0;
  std::int64_t fyberClicks = 0;
  std::int64_t createdAt = 0;
  std::int64_t lastLogin = 0;
  // Cooldown key to the Unix second it ends, read with the row by LogIn (the account object
  // carries them) and left empty by Find and List: most requests never look at them.
  std::map<std::string, std::int64_t> cooldownEnds;
};

// A rewarded view: announced by the client, confirmed by the ad network's callback.
struct RewardView {
  std::string id;
  std::string accountId;
  AdPosition position = AdPosition::Normal;
  std::string cooldownKey;
  std::optional<std::int64_t> confirmedAt;
  std::int64_t amount = 0;
  bool received = false;
};

enum class SpendOutcome { Spent, NotEnoughMoney, NoAccount };
enum class AnnounceOutcome { Recorded, CoolingDown, NoAccount };
enum class ConfirmOutcome { Confirmed, DuplicateTransaction, NoPendingView };
enum class ReceiveOutcome { Received, NotFound, NotConfirmed, AlreadyReceived };
enum class CreditOutcome { Credited, DuplicateTransaction, UnknownUser };

// Every operation on the accounts, the same in each database engine. Each change is one
// transaction that is on disk when the call returns, so concurrent requests, in this process or
// another one on the same database, see each other's changes whole, and money never goes below
// zero. Every rule that must hold across processes is a database constraint or a single
// statement, never a lock of this process.
class AccountStore {
 public:
  virtual ~AccountStore() = default;

  // Creates the account of (application, device) on first log-in, or refreshes its advertising id.
  virtual Account LogIn(const LoginBody& body, std::int64_t now) = 0;
  virtual std::optional<Account> Find(const std::string& accountId) = 0;
  // The account with its cooldown ends, read together.
  virtual std::optional<Account> FindWithCooldowns(const std::string& accountId) = 0;
  // Cooldown key to the Unix second it ends, read now.
  virtual std::map<std::string, std::int64_t> CooldownEnds(const std::string& accountId) = 0;

  virtual bool SaveProgress(const std::string& accountId, const ProgressBody& body) = 0;
  virtual SpendOutcome Spend(const std::string& accountId, std::int64_t amount, std::int64_t* moneyAfter) = 0;
  virtual std::optional<std::pair<std::int64_t, std::int64_t>> CountGame(const std::string& accountId, bool won) = 0;
  virtual bool RecordClick(const std::string& accountId, OfferWall wall) = 0;

  // Replaces the account's unconfirmed view, unless the cooldown it restarts is still running.
  virtual AnnounceOutcome AnnounceView(const Account& account, const TypeAdsBody& body, std::int64_t now,
                                       std::string* rewardId, std::int64_t* secondsLeft) = 0;
  virtual std::optional<RewardView> LatestView(const std::string& accountId) = 0;
  // Records the transaction, confirms the newest unconfirmed view of the user in that game,
  // grants its money and starts its cooldown: all or nothing. A transaction id is accepted once
  // per game, whichever process it reaches.
  virtual ConfirmOutcome ConfirmView(const AppSettings& app, const RewardCallbackBody& callback, std::int64_t now,
                                     RewardView* confirmed) = 0;
  // Records the offer wall's transaction and adds its diamonds to the user's money (up to the
  // ceiling), all or nothing. A transaction id is accepted once per wall and game, whichever
  // process it reaches; for an unknown user nothing is recorded.
  virtual CreditOutcome CreditOffer(OfferWall wall, const AppSettings& app, const OfferWallCallbackBody& callback,
                                    std::int64_t now, std::string* accountId, std::int64_t* moneyAfter) = 0;
  virtual ReceiveOutcome MarkReceived(const std::string& accountId, const std::string& rewardId) = 0;

  // Operator commands.
  virtual std::vector<Account> List(const std::optional<std::string>& gamePackageId) = 0;
  virtual bool SetMoney(const std::string& accountId, std::int64_t money) = 0;
  virtual bool SetNoAds(const std::string& accountId, bool granted) = 0;

  // The schema version the database is at (the newest this program knows, once opened).
  virtual int SchemaVersion() = 0;

  // True when reads (Find, CooldownEnds, LatestView, List) never wait for another thread or a
  // server: an embedded file whose readers run beside its writer.
  virtual bool ReadsWithoutWaiting() const { return false; }
  // True when a change called on a Fiber parks that fiber until it is committed instead of
  // blocking its thread, and no call blocks a thread otherwise (reads are local).
  virtual bool WaitsOnFibers() const { return false; }
  // True when LogIn, Find and FindWithCooldowns called on a Fiber park it while their batch runs
  // on the store's own threads, instead of blocking the caller's thread.
  virtual bool BatchesWaitOnFibers() const { return WaitsOnFibers(); }
};

// Opens the engine the settings choose and creates or migrates its schema. A database that
// cannot be opened or reached throws DatabaseError naming the setting; there is no fallback.
std::unique_ptr<AccountStore> OpenAccountStore(const DatabaseSettings& settings);

// Account and reward ids look alike: 24 hex digits, in the order they were made.
std::string NewRecordId();

// The money a grant may raise an account to: money is sent to clients as a 32-bit number.
inline constexpr std::int64_t kMoneyCeiling = 2147483647;

}  // namespace woodspin::server
