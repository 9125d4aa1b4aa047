#pragma once
#include <string>
#include <vector>

#include "server/AccountStore.h"
#include "server/PostgresDatabase.h"
#include "server/StatementBatches.h"

namespace woodspin::server {

// The shared engine: accounts in one PostgreSQL database that several back-end processes use at
// once. Every rule that spans requests is a constraint or a single statement there (a spend's
// check and change, one acceptance per transaction id, the view a callback confirms), so it
// holds whichever process a request reaches.
class PostgresAccountStore final : public AccountStore {
 public:
  // Connects and brings the schema to the newest version; throws DatabaseError when that fails.
  PostgresAccountStore(const std::string& address, int connections);

  Account LogIn(const LoginBody& body, std::int64_t now) override;
  std::optional<Account> Find(const std::string& accountId) override;
  std::optional<Account> FindWithCooldowns(const std::string& accountId) override;
  std::map<std::string, std::int64_t> CooldownEnds(const std::string& accountId) override;
  bool SaveProgress(const std::string& accountId, const ProgressBody& body) override;
  SpendOutcome Spend(const std::string& accountId, std::int64_t amount, std::int64_t* moneyAfter) override;
  std::optional<std::pair<std::int64_t, std::int64_t>> CountGame(const std::string& accountId, bool won) override;
  bool RecordClick(const std::string& accountId, OfferWall wall) override;
  AnnounceOutcome AnnounceView(const Account& account, const TypeAdsBody& body, std::int64_t now,
                               std::string* rewardId, std::int64_t* secondsLeft) override;
  std::optional<RewardView> LatestView(const std::string& accountId) override;
  ConfirmOutcome ConfirmView(const AppSettings& app, const RewardCallbackBody& callback, std::int64_t now,
                             RewardView* confirmed) override;
  CreditOutcome CreditOffer(OfferWall wall, const AppSettings& app, const OfferWallCallbackBody& callback,
                            std::int64_t now, std::string* accountId, std::int64_t* moneyAfter) override;
  ReceiveOutcome MarkReceived(const std::string& accountId, const std::string& rewardId) override;
  std::vector<Account> List(const std::optional<std::string>& gamePackageId) override;
  bool SetMoney(const std::string& accountId, std::int64_t money) override;
  bool SetNoAds(const std::string& accountId, bool granted) override;
  int SchemaVersion() override;
  bool BatchesWaitOnFibers() const override { return true; }

 private:
  // A log-in waiting for its batch.
  struct WaitingLogIn : BatchedCall {
    WaitingLogIn(const LoginBody& body, std::int64_t now, std::string id) : body(body), now(now), id(std::move(id)) {}
    const LoginBody& body;
    std::int64_t now;
    std::string id;  // the new account's, used when the device has none yet
    std::optional<Account> account{};
  };
  // An account read waiting for its batch.
  struct WaitingRead : BatchedCall {
    WaitingRead(const std::string& accountId, bool withCooldowns)
        : accountId(accountId), withCooldowns(withCooldowns) {}
    const std::string& accountId;
    bool withCooldowns;
    std::optional<Account> account{};
  };
  // Takes the waiting log-ins of one batch: at most one per device, so one statement can upsert them.
  static std::vector<WaitingLogIn*> TakeLogIns(std::deque<WaitingLogIn*>& waiting);
  // Upserts the batch in one statement and so one commit; sets each one's account or error.
  void RunLogIns(std::vector<WaitingLogIn*>& batch);
  // Reads the batch's accounts in one statement.
  void RunReads(std::vector<WaitingRead*>& batch);
  std::optional<Account> Read(const std::string& accountId, bool withCooldowns);

  // One statement on a pooled connection.
  PgResult Run(const std::string& sql, const std::vector<PgValue>& values);
  PgPool pool_;

  // Log-ins go together: one round trip and one WAL flush for the lot, so each costs the
  // database a fraction of a commit.
  StatementBatches<WaitingLogIn> logIns_;
  // So do the token check's account reads: a fraction of a statement each.
  StatementBatches<WaitingRead> reads_;
};

}  // namespace woodspin::server
