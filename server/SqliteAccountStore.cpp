/*
 * Keeps accounts, cooldowns, rewarded views and callback transactions in SQLite. Changes run as a
 * lambda inside database_.Write, which puts a check and the update that depends on it in one unit,
 * while lookups take a connection from database_.Read. A rewarded view passes through three
 * methods in order: AnnounceView stores it as pending, ConfirmView grants the money and starts the
 * cooldown, and MarkReceived notes that the game has taken it. Offer-wall credits need no
 * announcement and go through CreditOffer alone.
 */
#include "server/SqliteAccountStore.h"

#include "server/AccountRows.h"

namespace woodspin::server {
namespace {

const std::string kAccountSelect = std::string("SELECT ") + kAccountColumns + " FROM accounts";
const std::string kFindAccount = kAccountSelect + " WHERE id = ?1";
// The account's row once for each of its cooldowns (after the account's columns; NULL when it has
// none): one statement, so one read transaction.
constexpr int kCooldownKeyColumn = 19;
// The cooldown columns come right after those of kAccountColumns, so kCooldownKeyColumn must equal
// the number of columns listed there. Adding an account column means raising it.
const std::string kFindAccountWithCooldowns = std::string("SELECT ") + kAccountColumns +
                                              ", cooldown_key, until FROM accounts LEFT JOIN cooldowns ON account_id = id "
                                              "WHERE id = ?1";

// One UPDATE of one account row; true when the row exists.
template <class BindValues>
bool UpdateAccount(SqliteDatabase& database, const std::string& sql, BindValues bind) {
  return database.Write([&](SqliteConnection& db) {
    auto update = db.Prepare(sql);
    bind(update);
    update.Run();
    // SQLite counts the rows an UPDATE matched, even when the new values equal the old ones, so
    // saving the same data twice still reports true. The id selects at most one row.
    return db.Changes() == 1;
  });
}

std::map<std::string, std::int64_t> ReadCooldownEnds(SqliteConnection& db, const std::string& accountId) {
  auto query = db.Prepare("SELECT cooldown_key, until FROM cooldowns WHERE account_id = ?1");
  query.Bind(1, accountId);
  std::map<std::string, std::int64_t> ends;
  while (query.Step()) ends[query.Text(0)] = query.Integer(1);
  return ends;
}

}  // namespace

Account SqliteAccountStore::LogIn(const LoginBody& body, std::int64_t now) {
  // The new id is used only if the device is new to this game. On a conflict the stored row keeps
  // its id, and RETURNING hands that one back.
  std::string id = NewRecordId();
  Account account = database_.Write([&](SqliteConnection& db) {
    // One statement creates the account or refreshes it, so two log-ins from one device cannot
    // create two rows. COALESCE keeps the stored advertising id when the device sends none, and
    // created_at is left alone on a repeat log-in.
    auto upsert = db.Prepare(
        "INSERT INTO accounts(id, app_id, device_id, ads_id, platform, created_at, last_login) VALUES(?1, ?2, ?3, ?4, "
        "?5, ?6, ?6) ON CONFLICT(app_id, device_id) DO UPDATE SET ads_id = COALESCE(excluded.ads_id, accounts.ads_id), "
        "platform = excluded.platform, last_login = excluded.last_login RETURNING " +
        std::string(kAccountColumns));
    upsert.Bind(1, id).Bind(2, body.gamePackageId).Bind(3, body.deviceId).BindOptional(4, body.adsId);
    upsert.Bind(5, body.platform).Bind(6, now);
    if (!upsert.Step()) throw DatabaseError("log-in wrote no account");
    // The columns are read while the statement stands on its row; Run follows only after that.
    Account written = ReadAccount(upsert);
    upsert.Run();
    return written;
  });
  // Read beside the writer, which the log-ins keep busy.
  account.cooldownEnds = ReadCooldownEnds(*database_.Read(), account.id);
  return account;
}

// Reads the account row only; callers that need cooldownEnds filled use FindWithCooldowns.
std::optional<Account> SqliteAccountStore::Find(const std::string& accountId) {
  auto db = database_.Read();
  auto query = db->Prepare(kFindAccount);
  query.Bind(1, accountId);
  if (!query.Step()) return std::nullopt;
  return ReadAccount(query);
}

std::optional<Account> SqliteAccountStore::FindWithCooldowns(const std::string& accountId) {
  auto db = database_.Read();
  auto query = db->Prepare(kFindAccountWithCooldowns);
  query.Bind(1, accountId);
  if (!query.Step()) return std::nullopt;
  Account account = ReadAccount(query);
  // The first row is already loaded by the Step above, hence the do-while. An account with two
  // cooldowns gives two rows with the same account columns, so the account is read once and two
  // ends are added. One without cooldowns gives a single row whose key is NULL.
  do {
    if (!query.IsNull(kCooldownKeyColumn)) {
      account.cooldownEnds[query.Text(kCooldownKeyColumn)] = query.Integer(kCooldownKeyColumn + 1);
    }
  } while (query.Step());
  return account;
}

std::map<std::string, std::int64_t> SqliteAccountStore::CooldownEnds(const std::string& accountId) {
  return ReadCooldownEnds(*database_.Read(), accountId);
}

bool SqliteAccountStore::SaveProgress(const std::string& accountId, const ProgressBody& body) {
  return UpdateAccount(
      database_,
      "UPDATE accounts SET coin = ?2, exp = ?3, level_map_current = ?4, high_record = ?5, game_data = ?6 WHERE id = ?1",
      [&](SqliteStatement& update) {
        update.Bind(1, accountId).Bind(2, body.coin).Bind(3, body.exp).Bind(4, body.levelMapCurrent);
        update.Bind(5, body.highRecord).Bind(6, body.gameData);
      });
}

SpendOutcome SqliteAccountStore::Spend(const std::string& accountId, std::int64_t amount, std::int64_t* moneyAfter) {
  return database_.Write([&](SqliteConnection& db) {
    // The check and the change are one statement: two spends cannot both pass.
    auto spend = db.Prepare("UPDATE accounts SET money = money - ?2 WHERE id = ?1 AND money >= ?2 RETURNING money");
    spend.Bind(1, accountId).Bind(2, amount);
    if (spend.Step()) {
      *moneyAfter = spend.Integer(0);
      spend.Run();
      return SpendOutcome::Spent;
    }
    // Reached when the UPDATE matched nothing; this query only tells a missing account from a low
    // balance. With 50 in the account, spending 80 changes nothing and reports 50 with
    // NotEnoughMoney. For a missing account moneyAfter is left untouched.
    auto current = db.Prepare("SELECT money FROM accounts WHERE id = ?1");
    current.Bind(1, accountId);
    if (!current.Step()) return SpendOutcome::NoAccount;
    *moneyAfter = current.Integer(0);
    return SpendOutcome::NotEnoughMoney;
  });
}

std::optional<std::pair<std::int64_t, std::int64_t>> SqliteAccountStore::CountGame(const std::string& accountId,
                                                                                    bool won) {
  return database_.Write([&](SqliteConnection& db) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
    // The counters are raised inside the statement, so games that end at the same time are all
    // counted, and RETURNING gives the totals including this game.
    auto update = db.Prepare("UPDATE accounts SET win = win + ?2, lose = lose + ?3 WHERE id = ?1 RETURNING win, lose");
    update.Bind(1, accountId).Bind(2, won ? 1 : 0).Bind(3, won ? 0 : 1);
    if (!update.Step()) return std::nullopt;
    std::pair<std::int64_t, std::int64_t> totals{update.Integer(0), update.Integer(1)};
    update.Run();
    return totals;
  });
}

bool SqliteAccountStore::RecordClick(const std::string& accountId, OfferWall wall) {
  // A column name cannot be a bound parameter, so each wall has its own fixed statement.
  return UpdateAccount(database_,
                       wall == OfferWall::Tapjoy ? "UPDATE accounts SET tapjoy_clicks = tapjoy_clicks + 1 WHERE id = ?1"
                                                 : "UPDATE accounts SET fyber_clicks = fyber_clicks + 1 WHERE id = ?1",
                       [&](SqliteStatement& update) { update.Bind(1, accountId); });
}

AnnounceOutcome SqliteAccountStore::AnnounceView(const Account& account, const TypeAdsBody& body, std::int64_t now,
                                                 std::string* rewardId, std::int64_t* secondsLeft) {
  std::string id = NewRecordId();
  return database_.Write([&](SqliteConnection& db) {
    if (!body.typeAdsCountdown.empty()) {
      auto cooldown = db.Prepare("SELECT until FROM cooldowns WHERE account_id = ?1 AND cooldown_key = ?2");
      cooldown.Bind(1, account.id).Bind(2, body.typeAdsCountdown);
      // No stored row counts as a cooldown that ended at 0. One that ends exactly now is over:
      // with until 1000, a view at 970 is refused with 30 seconds left and a view at 1000 is
      // accepted.
      std::int64_t until = cooldown.Step() ? cooldown.Integer(0) : 0;
      if (until > now) {
        *secondsLeft = until - now;
        return AnnounceOutcome::CoolingDown;
      }
    }
    // A new announcement replaces the account's unconfirmed ones, so at most one view per account
    // waits for confirmation. Confirmed views stay. This comes after the cooldown check, so a
    // refused announcement does not discard the pending view.
    auto drop = db.Prepare("DELETE FROM reward_views WHERE account_id = ?1 AND confirmed_at IS NULL");
    drop.Bind(1, account.id).Run();
    auto insert = db.Prepare(
        "INSERT INTO reward_views(id, account_id, position, cooldown_key, announced_at) VALUES(?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, id).Bind(2, account.id).Bind(3, static_cast<std::int64_t>(body.typeAds));
    insert.Bind(4, body.typeAdsCountdown).Bind(5, now).Run();
    *rewardId = id;
    return AnnounceOutcome::Recorded;
  });
}

std::optional<RewardView> SqliteAccountStore::LatestView(const std::string& accountId) {
  auto db = database_.Read();
  // Ordered by seq rather than announced_at, because two views can carry the same time.
  auto query = db->Prepare(std::string("SELECT ") + kViewColumns +
                           " FROM reward_views WHERE account_id = ?1 ORDER BY seq DESC LIMIT 1");
  query.Bind(1, accountId);
  if (!query.Step()) return std::nullopt;
  return ReadView(query);
}

ConfirmOutcome SqliteAccountStore::ConfirmView(const AppSettings& app, const RewardCallbackBody& callback,
                                               std::int64_t now, RewardView* confirmed) {
  return database_.Write([&](SqliteConnection& db) {
    // Repeats must be caught before a pending view is sought; otherwise a callback sent twice
    // could confirm the next view the player announced.
    auto seen = db.Prepare("SELECT 1 FROM reward_transactions WHERE app_id = ?1 AND transaction_id = ?2");
    seen.Bind(1, app.gamePackageId).Bind(2, callback.transactionId);
    if (seen.Step()) return ConfirmOutcome::DuplicateTransaction;

    // The callback's user id may be an advertising id or an account id. If several accounts of the
    // game share the advertising id, the view announced last is taken.
    auto pending = db.Prepare(
        "SELECT v.id, v.account_id, v.position, v.cooldown_key, v.confirmed_at, v.amount, v.received FROM reward_views "
        "v JOIN accounts a ON a.id = v.account_id WHERE a.app_id = ?1 AND (a.ads_id = ?2 OR a.id = ?2) AND "
        "v.confirmed_at IS NULL ORDER BY v.seq DESC LIMIT 1");
    pending.Bind(1, app.gamePackageId).Bind(2, callback.userId);
    if (!pending.Step()) return ConfirmOutcome::NoPendingView;
    RewardView view = ReadView(pending);
    pending.Run();

    // The amount comes from the game's own settings for the view's position. The callback's
    // rewardAmount is only recorded, and never decides what is paid.
    view.amount = app.rewardMoney[static_cast<std::size_t>(view.position)];
    view.confirmedAt = now;
    auto mark = db.Prepare("UPDATE reward_views SET confirmed_at = ?2, amount = ?3 WHERE id = ?1");
    mark.Bind(1, view.id).Bind(2, now).Bind(3, view.amount).Run();
    // The two-argument MIN caps the balance at kMoneyCeiling, so a grant near the ceiling adds
    // less than view.amount, which still records the full sum.
    auto grant = db.Prepare("UPDATE accounts SET money = MIN(money + ?2, ?3) WHERE id = ?1");
    grant.Bind(1, view.accountId).Bind(2, view.amount).Bind(3, kMoneyCeiling).Run();
    // With 0 seconds, for an empty key or a type without a duration, no cooldown row is written.
    // Otherwise the end counts from the confirmation, not from the announcement.
    if (std::int64_t seconds = app.CooldownFor(view.cooldownKey); seconds > 0) {
      auto cooldown = db.Prepare(
          "INSERT INTO cooldowns(account_id, cooldown_key, until) VALUES(?1, ?2, ?3) ON CONFLICT(account_id, "
          "cooldown_key) DO UPDATE SET until = excluded.until");
      cooldown.Bind(1, view.accountId).Bind(2, view.cooldownKey).Bind(3, now + seconds).Run();
    }
    // This row is what the duplicate check at the top looks for, so it is written in the same
    // Write as the grant.
    auto record = db.Prepare(
        "INSERT INTO reward_transactions(app_id, transaction_id, reward_id, reward_amount, reward_item, received_at) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    record.Bind(1, app.gamePackageId).Bind(2, callback.transactionId).Bind(3, view.id);
    record.Bind(4, callback.rewardAmount).Bind(5, callback.rewardItem).Bind(6, now).Run();
    *confirmed = view;
    return ConfirmOutcome::Confirmed;
  });
}

CreditOutcome SqliteAccountStore::CreditOffer(OfferWall wall, const AppSettings& app,
                                              const OfferWallCallbackBody& callback, std::int64_t now,
                                              std::string* accountId, std::int64_t* moneyAfter) {
  return database_.Write([&](SqliteConnection& db) {
    // Several devices may share an advertising id; the one seen last is the player's.
    auto user = db.Prepare(
        "SELECT id FROM accounts WHERE app_id = ?1 AND (ads_id = ?2 OR id = ?2) ORDER BY last_login DESC, rowid DESC "
        "LIMIT 1");
    user.Bind(1, app.gamePackageId).Bind(2, callback.userId);
    if (!user.Step()) return CreditOutcome::UnknownUser;
    *accountId = user.Text(0);
    user.Run();
    // The primary key accepts each transaction once.
    auto record = db.Prepare(
        "INSERT INTO offerwall_transactions(wall, app_id, transaction_id, account_id, amount, received_at) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING");
    record.Bind(1, std::string(OfferWallName(wall))).Bind(2, app.gamePackageId).Bind(3, callback.transactionId);
    record.Bind(4, *accountId).Bind(5, callback.amount).Bind(6, now).Run();
    // No changed row means the transaction was already stored, so the method leaves before the
    // balance is touched. The insert must therefore stay ahead of the credit. accountId is already
    // set on this path, but moneyAfter is not.
    if (db.Changes() != 1) return CreditOutcome::DuplicateTransaction;
    auto credit = db.Prepare("UPDATE accounts SET money = MIN(money + ?2, ?3) WHERE id = ?1 RETURNING money");
    credit.Bind(1, *accountId).Bind(2, callback.amount).Bind(3, kMoneyCeiling);
    // The account was found earlier in this same Write, so a miss here is a database error and not
    // an unknown user.
    if (!credit.Step()) throw DatabaseError("offer-wall credit found no account");
    *moneyAfter = credit.Integer(0);
    credit.Run();
    return CreditOutcome::Credited;
  });
}

ReceiveOutcome SqliteAccountStore::MarkReceived(const std::string& accountId, const std::string& rewardId) {
  return database_.Write([&](SqliteConnection& db) {
    // Matching on the account as well makes another player's reward id look like one that does not
    // exist. This method only sets a flag, since the money was granted in ConfirmView.
    auto query = db.Prepare("SELECT confirmed_at, received FROM reward_views WHERE id = ?1 AND account_id = ?2");
    query.Bind(1, rewardId).Bind(2, accountId);
    if (!query.Step()) return ReceiveOutcome::NotFound;
    if (query.IsNull(0)) return ReceiveOutcome::NotConfirmed;
    if (query.Integer(1) != 0) return ReceiveOutcome::AlreadyReceived;
    query.Run();
    auto mark = db.Prepare("UPDATE reward_views SET received = 1 WHERE id = ?1");
    mark.Bind(1, rewardId).Run();
    return ReceiveOutcome::Received;
  });
}

std::vector<Account> SqliteAccountStore::List(const std::optional<std::string>& gamePackageId) {
  auto db = database_.Read();
  // Without a game id the parameter is NULL, the first condition holds for every row and accounts
  // of all games are listed.
  auto query = db->Prepare(kAccountSelect + " WHERE ?1 IS NULL OR app_id = ?1 ORDER BY rowid");
  query.BindOptional(1, gamePackageId);
  std::vector<Account> accounts;
  while (query.Step()) accounts.push_back(ReadAccount(query));
  return accounts;
}

// Replaces the balance instead of adding to it, and stores the value as given, without applying
// kMoneyCeiling.
bool SqliteAccountStore::SetMoney(const std::string& accountId, std::int64_t money) {
  return UpdateAccount(database_, "UPDATE accounts SET money = ?2 WHERE id = ?1",
                       [&](SqliteStatement& update) { update.Bind(1, accountId).Bind(2, money); });
}

bool SqliteAccountStore::SetNoAds(const std::string& accountId, bool granted) {
  return UpdateAccount(database_, "UPDATE accounts SET buy_no_ads = ?2 WHERE id = ?1",
                       [&](SqliteStatement& update) { update.Bind(1, accountId).Bind(2, granted ? 1 : 0); });
}

}  // namespace woodspin::server
