#pragma once
#include <string>

#include "server/AccountStore.h"
#include "server/SqliteDatabase.h"

namespace woodspin::server {

// The embedded engine: one SQLite file in WAL mode with full sync, for one back-end process.
// Every change is a job of the database's writer, so changes never interleave and each one's
// checks and writes see the same state; reads run beside them.
class SqliteAccountStore final : public AccountStore {
 public:
  explicit SqliteAccountStore(const std::string& file) : database_(file) {}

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
  int SchemaVersion() override { return database_.SchemaVersion(); }
  // WAL readers never wait for the writer.
  bool ReadsWithoutWaiting() const override { return true; }
  // The writer resumes a fiber's change once its batch is committed.
  bool WaitsOnFibers() const override { return true; }

 private:
  SqliteDatabase database_;
};

}  // namespace woodspin::server
