#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/Database.h"
#include "server/RequestBodies.h"
#include "server/ServerSettings.h"

namespace woodspin::server {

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
enum class OfferWall { Tapjoy, Fyber };

// Every operation on the accounts; each change is one transaction, so concurrent requests
// see each other's changes whole and money never goes below zero.
class AccountStore {
 public:
  explicit AccountStore(Database& database) : database_(database) {}

  // Creates the account of (application, device) on first log-in, or refreshes its advertising id.
  Account LogIn(const LoginBody& body, std::int64_t now);
  std::optional<Account> Find(const std::string& accountId);
  // Cooldown key to the Unix second it ends.
  std::map<std::string, std::int64_t> CooldownEnds(const std::string& accountId);

  bool SaveProgress(const std::string& accountId, const ProgressBody& body);
  SpendOutcome Spend(const std::string& accountId, std::int64_t amount, std::int64_t* moneyAfter);
  std::optional<std::pair<std::int64_t, std::int64_t>> CountGame(const std::string& accountId, bool won);
  bool RecordClick(const std::string& accountId, OfferWall wall);

  // Replaces the account's unconfirmed view, unless the cooldown it restarts is still running.
  AnnounceOutcome AnnounceView(const Account& account, const TypeAdsBody& body, std::int64_t now, std::string* rewardId,
                               std::int64_t* secondsLeft);
  std::optional<RewardView> LatestView(const std::string& accountId);
  // Records the transaction, confirms the newest unconfirmed view of the user in that game,
  // grants its money and starts its cooldown: all or nothing.
  ConfirmOutcome ConfirmView(const AppSettings& app, const RewardCallbackBody& callback, std::int64_t now,
                             RewardView* confirmed);
  ReceiveOutcome MarkReceived(const std::string& accountId, const std::string& rewardId);

  // Operator commands.
  std::vector<Account> List(const std::optional<std::string>& gamePackageId);
  bool SetMoney(const std::string& accountId, std::int64_t money);
  bool SetNoAds(const std::string& accountId, bool granted);

 private:
  Database& database_;
};

}  // namespace woodspin::server
