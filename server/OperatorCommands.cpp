/*
 * Turns the operator's words into calls on the account store and reports the result as text and an
 * exit status. The first word picks the command, and its arguments are checked before the store is
 * touched. Status 0 means done, 1 that the account does not exist, and 2 that the words or the
 * amount were refused.
 */
#include "server/OperatorCommands.h"

#include <charconv>
#include <limits>

namespace woodspin::server {
namespace {

constexpr const char* kUsage =
    "usage: woodspin-server accounts list [--app APPLICATION_ID]\n"
    "       woodspin-server accounts set-money ACCOUNT_ID AMOUNT\n"
    "       woodspin-server accounts grant-no-ads ACCOUNT_ID\n"
    "       woodspin-server accounts revoke-no-ads ACCOUNT_ID\n";

int List(AccountStore& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> app;
  // args[0] is the word "list" itself, so a bare listing has one word and a filtered one has
  // three.
  if (args.size() == 3 && args[1] == "--app") {
    app = args[2];
  } else if (args.size() != 1) {
    err << kUsage;
    return 2;
  }
  out << "id\tgamePackageId\tdeviceId\tadsId\tmoney\tcoin\texp\tlevelMapCurrent\twin\tlose\thighRecord\tbuyNoAds\t"
         "lastLogin\n";
  for (const Account& a : store.List(app)) {
    // A missing advertising id prints as "-", so its column is not left empty.
    out << a.id << '\t' << a.gamePackageId << '\t' << a.deviceId << '\t' << a.adsId.value_or("-") << '\t' << a.money
        << '\t' << a.coin << '\t' << a.exp << '\t' << a.levelMapCurrent << '\t' << a.win << '\t' << a.lose << '\t'
        << a.highRecord << '\t' << (a.buyNoAds ? "yes" : "no") << '\t' << a.lastLogin << '\n';
  }
  return 0;
}

int Report(bool found, const std::string& accountId, const std::string& done, std::ostream& out, std::ostream& err) {
  if (!found) {
    err << "no account " << accountId << '\n';
    return 1;
  }
  out << done << '\n';
  return 0;
}

}  // namespace

int RunAccountsCommand(AccountStore& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& verb = args[0];
  if (verb == "list") return List(store, args, out, err);
  if (verb == "set-money" && args.size() == 3) {
    std::int64_t money = -1;
    const std::string& text = args[2];
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), money);
    // from_chars stops at the first character that is not a digit, so "12x" parses as 12 and only
    // the end check refuses it. Empty text and numbers beyond 64 bits set ec.
    if (ec != std::errc() || end != text.data() + text.size() || money < 0 ||
        money > std::numeric_limits<std::int32_t>::max()) {
      err << "AMOUNT must be a whole number from 0 to " << std::numeric_limits<std::int32_t>::max() << '\n';
      return 2;
    }
    return Report(store.SetMoney(args[1], money), args[1], "money of " + args[1] + " set to " + text, out, err);
  }
  if ((verb == "grant-no-ads" || verb == "revoke-no-ads") && args.size() == 2) {
    bool grant = verb == "grant-no-ads";
    return Report(store.SetNoAds(args[1], grant), args[1],
                  std::string(grant ? "no-ads right granted to " : "no-ads right revoked from ") + args[1], out, err);
  }
  // Known verbs with the wrong number of words, such as set-money without an amount, end here too.
  err << kUsage;
  return 2;
}

}  // namespace woodspin::server
