/*
 * Answers the game's HTTP API: Handle looks the request up in the route table, reads the clock
 * once, lets Authorize load the account where the route needs one, and calls the handler with that
 * Context. Handlers parse the body through WithBody, make their change through the AccountStore
 * and turn its outcome into a Reply. Routes with public access have no account in their Context,
 * so their handlers find the application, and set the reply's account id, themselves. The route
 * table and the per-application texts are built in the constructor and only read afterwards by the
 * const methods, which keep no state between requests.
 */
#include "server/BackendApi.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <set>

#include "server/JsonText.h"
#include "server/RewardCallback.h"

namespace woodspin::server {
namespace {

using nlohmann::json;

const char* const kUnauthorized = "UNAUTHORIZED";

Reply BadBody(const BodyError& error) { return Failure(400, error.code, error.message); }

// A 401 has to name the scheme the client should use, hence the WWW-Authenticate header; going
// through this helper keeps the two together.
Reply Unauthorized(std::string message) {
  Reply reply = Failure(401, kUnauthorized, std::move(message));
  reply.headers.emplace_back("WWW-Authenticate", "Bearer");
  return reply;
}

Reply UnknownApplication() {
  return Failure(403, "UNKNOWN_APPLICATION", "This server does not serve that application id.");
}

Reply Updated(json data = json::object()) { return Success("UPDATE_SUCCESS", "Update success.", std::move(data)); }

// Formats in UTC, so 0 gives 1970-01-01T00:00:00Z. gmtime_r fills the local `utc` instead of a
// buffer shared by all threads.
std::string IsoTime(std::int64_t unixSeconds) {
  std::time_t seconds = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Runs `then` with the parsed body, or answers 400 for a body that does not parse.
template <class Body, class Then>
Reply WithBody(Parsed<Body> parsed, Then then) {
  if (auto* error = std::get_if<BodyError>(&parsed)) return BadBody(*error);
  return then(std::get<Body>(parsed));
}

// The rewarded video's cooldown, as one of the game's own keys, or why the view is refused.
Parsed<TypeAdsBody> HeldToItsCooldown(TypeAdsBody body, const AppSettings& app) {
  // An interstitial view is passed on as it came: its cooldown key is not compared with the
  // game's.
  if (body.typeAds == AdPosition::Intersitial) return body;
  std::string key = app.ViewCooldownKey(body.typeAds, body.typeAdsCountdown);
  if (key.empty()) {
    std::string keys;
    // The refusal lists just the keys that fit the announced position, so the caller sees what
    // would have been accepted.
    for (const CooldownType& type : kCooldownTypes) {
      if (type.position == body.typeAds) keys += (keys.empty() ? "" : ", ") + app.CooldownKey(type.name);
    }
    return BodyError{"INVALID_FIELD", std::string("Member \"typeAdsCountdown\" must be one of this game's cooldown keys for a ") +
                                          (body.typeAds == AdPosition::Shop ? "Shop" : "Normal") + " view: " + keys + "."};
  }
  // From here on the body carries the key ViewCooldownKey returned, not the client's text; the
  // store and the 429 message both use it.
  body.typeAdsCountdown = std::move(key);
  return body;
}

// Calls `each(key, secondsLeft)` for every cooldown key of the game (`gameKeys`, sorted) and of
// the account (`ends`, to the second each ends), once each and in key order: a game's key the
// account has no end for is at 0.
template <class Each>
void ForEachCountdown(const std::vector<std::string>& gameKeys, const std::map<std::string, std::int64_t>& ends,
                      std::int64_t now, Each each) {
  // A cooldown that has ended counts as 0, never as a negative number: with now = 100, an end of
  // 130 gives 30 and an end of 90 gives 0.
  auto left = [now](std::int64_t until) { return until > now ? until - now : 0; };
  // A merge of two sorted sequences; both must be in std::string order, or keys would be repeated
  // or come out of order. With game keys a and c, and ends b = now + 5 and c = now - 1, the calls
  // are (a, 0), (b, 5), (c, 0).
  auto own = ends.begin();
  for (const std::string& key : gameKeys) {
    for (; own != ends.end() && own->first < key; ++own) each(own->first, left(own->second));
    if (own != ends.end() && own->first == key) {
      each(key, left(own->second));
      ++own;
    } else {
      each(key, std::int64_t{0});
    }
  }
  // The account's keys that sort after the game's last one; with no game keys at all, this loop
  // handles every end.
  for (; own != ends.end(); ++own) each(own->first, left(own->second));
}

}  // namespace

// Whole seconds since the Unix epoch, the unit in which tokens and cooldowns are compared.
std::int64_t SystemClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// What one request carries from Handle through Authorize to its handler. It refers to the request
// and does not own it, so it must not outlive the Handle call.
struct BackendApi::Context {
  const ApiRequest& request;
  std::int64_t now = 0;
  Account account;                 // set for routes with Access::Account
  const AppSettings* app = nullptr;  // the account's application
};

BackendApi::BackendApi(const ServerSettings& settings, AccountStore& store, const AccessToken& tokens, Clock clock)
    : settings_(settings), store_(store), tokens_(tokens), clock_(std::move(clock)) {
  // The trailing `true` sets batchedOnly. It may stand only on routes whose store calls,
  // Authorize's included, are all LogIn, Find or FindWithCooldowns, because WaitsOnFibers relies
  // on it. Reward goes without it since it also calls LatestView and CooldownEnds.
  routes_ = {
      {"GET", "/api/v1/health", Access::Public, &BackendApi::Health},
      {"POST", "/api/v1/user/login", Access::Public, &BackendApi::LogIn, true},
      {"GET", "/api/v1/user/info", Access::AccountWithCooldowns, &BackendApi::Info, true},
      {"PUT", "/api/v1/user", Access::Account, &BackendApi::SaveProgress},
      {"PUT", "/api/v1/user/money", Access::Account, &BackendApi::SpendMoney},
      {"GET", "/api/v1/user/money", Access::Account, &BackendApi::ReadMoney, true},
      {"PUT", "/api/v1/user/win-lose", Access::Account, &BackendApi::WinLose},
      {"PUT", "/api/v1/user/type-ads", Access::Account, &BackendApi::TypeAds},
      {"GET", "/api/v1/user/reward", Access::Account, &BackendApi::Reward},
      {"POST", "/api/v1/user/reward/received", Access::Account, &BackendApi::RewardReceived},
      {"PUT", "/api/v1/user/tapjoy-click", Access::Account, &BackendApi::TapjoyClick},
      {"PUT", "/api/v1/user/fyber-click", Access::Account, &BackendApi::FyberClick},
      {"POST", "/api/v1/adnetwork/reward-callback", Access::Public, &BackendApi::RewardCallback},
      {"POST", "/api/v1/offerwall/tapjoy/currency-callback", Access::Public, &BackendApi::TapjoyCurrencyCallback},
      {"POST", "/api/v1/offerwall/fyber/currency-callback", Access::Public, &BackendApi::FyberCurrencyCallback},
  };
  // One entry per application, in the order of settings_.applications: TextsOf finds an entry by
  // that position, so no application may be skipped here.
  for (const AppSettings& app : settings_.applications) {
    AppTexts& texts = appTexts_.emplace_back();
    // The set drops keys that come from both loops below and leaves the rest sorted, as
    // ForEachCountdown needs them.
    std::set<std::string> keys;
    for (const CooldownType& type : kCooldownTypes) keys.insert(app.CooldownKey(type.name));
    for (const auto& [type, seconds] : app.cooldownSeconds) keys.insert(app.CooldownKey(type));
    texts.cooldownKeys.assign(keys.begin(), keys.end());
    // These members need no particular order, since AccountObject puts each in its place by name.
    texts.members.emplace_back("gameId", std::to_string(app.gameId));
    // Absent values are left out: the client keeps its defaults for missing members.
    for (const auto& [name, value] : {std::pair<std::string_view, const json*>{"gameConfig", &app.gameConfig},
                                      {"ironSource", &app.ironSource},
                                      {"tapJoy", &app.tapJoy},
                                      {"fyber", &app.fyber},
                                      {"adMob", &app.adMob}}) {
      if (!value->is_null()) texts.members.emplace_back(name, JsonText(*value));
    }
  }
}

// The position of `app` in the settings' array is its index in appTexts_: the third application
// has index 2. `app` must therefore be a reference to the element itself; for a copy the
// subtraction would be meaningless.
const BackendApi::AppTexts& BackendApi::TextsOf(const AppSettings& app) const {
  return appTexts_[static_cast<std::size_t>(&app - settings_.applications.data())];
}

// Both the path and the method must match exactly, letter case included; null when no route does.
const BackendApi::Route* BackendApi::FindRoute(std::string_view method, std::string_view path) const {
  for (const Route& route : routes_) {
    if (route.path == path && route.method == method) return &route;
  }
  return nullptr;
}

bool BackendApi::AnswersWithoutWaiting(const ApiRequest& request) const {
  const Route* route = RouteOf(request);
  // Without a route, Handle answers 404 or 405 without touching the store, and Health does not use
  // it either.
  if (!route || route->handler == &BackendApi::Health) return true;
  // Every GET path only reads.
  return route->method == "GET" && store_.ReadsWithoutWaiting();
}

bool BackendApi::WaitsOnFibers(const ApiRequest& request) const {
  if (store_.WaitsOnFibers()) return true;
  const Route* route = RouteOf(request);
  // Where only batched calls park their fiber, a route qualifies if it makes no other kind; a
  // request with no route gives false.
  return route && route->batchedOnly && store_.BatchesWaitOnFibers();
}

const BackendApi::Route* BackendApi::RouteOf(const ApiRequest& request) const {
  // HEAD is GET without the body.
  return FindRoute(request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method), request.path);
}

Reply BackendApi::Handle(const ApiRequest& request) const {
  // HEAD is GET without the body, which the transport drops.
  std::string_view method = request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method);
  // Collects the methods of routes that match the path but not the method, which tells a 405 from
  // a 404. A DELETE of /api/v1/user/money ends with "PUT, GET", which goes into both the message
  // and the Allow header.
  std::string allowed;
  for (const Route& route : routes_) {
    if (route.path != request.path) continue;
    if (route.method != method) {
      allowed += allowed.empty() ? std::string(route.method) : ", " + std::string(route.method);
      continue;
    }
    // The clock is read once, so the token check, the cooldowns and the store all work with the
    // same second.
    Context context{request, clock_(), {}, nullptr};
    if (route.access != Access::Public) {
      // A refusal is the whole answer; the handler runs only with `account` and `app` filled in.
      if (auto refused = Authorize(context, route.access == Access::AccountWithCooldowns)) return *refused;
    }
    Reply reply = (this->*route.handler)(context);
    // Fills in the id for routes with an account. On public routes the Context's id is empty, and
    // one set by the handler is kept.
    if (reply.accountId.empty()) reply.accountId = context.account.id;
    return reply;
  }
  if (allowed.empty()) return Failure(404, "NOT_FOUND", "There is no such path.");
  Reply reply = Failure(405, "METHOD_NOT_ALLOWED", "This path answers " + allowed + " only.");
  reply.headers.emplace_back("Allow", allowed);
  return reply;
}

// Returns the refusal, or nothing once the Context has its account and application. The row is
// loaded on each request, so a valid token for a deleted account gets 401, and one for an account
// of a game no longer in the settings gets 403.
std::optional<Reply> BackendApi::Authorize(Context& context, bool withCooldowns) const {
  constexpr std::string_view kScheme = "Bearer ";
  std::string_view header = context.request.authorization;
  // The scheme is matched with its letter case and its one space; a header that ends right after
  // them holds no token and is refused as well.
  if (!header.starts_with(kScheme) || header.size() == kScheme.size()) return Unauthorized("A bearer token is required.");
  VerifiedToken token = tokens_.Verify(header.substr(kScheme.size()), context.now);
  // Expiry has its own message, so a client can tell a token it should renew by logging in from
  // one that was never acceptable.
  if (token.check == TokenCheck::Expired) return Unauthorized("The token has expired.");
  if (token.check != TokenCheck::Valid) return Unauthorized("The token is not valid.");
  auto account = withCooldowns ? store_.FindWithCooldowns(token.claims.accountId) : store_.Find(token.claims.accountId);
  if (!account) return Unauthorized("The account no longer exists.");
  // Looked up before the account is moved into the Context, while its package id is still there to
  // read.
  context.app = settings_.FindApplication(account->gamePackageId);
  if (!context.app) return UnknownApplication();
  context.account = std::move(*account);
  return std::nullopt;
}

std::map<std::string, std::int64_t> BackendApi::Countdowns(const std::map<std::string, std::int64_t>& ends,
                                                           const AppSettings& app, std::int64_t now) const {
  std::map<std::string, std::int64_t> countdown;
  ForEachCountdown(TextsOf(app).cooldownKeys, ends, now, [&](const std::string& key, std::int64_t seconds) {
    // Keys arrive in ascending order, so each belongs at the end and the hint spares the map a
    // search.
    countdown.emplace_hint(countdown.end(), key, seconds);
  });
  return countdown;
}

// Needs an account whose cooldownEnds were loaded, by LogIn or FindWithCooldowns; with one from
// Find, every countdown would read 0. The values in `extra` must already be JSON text, as they are
// copied in unchanged.
std::string BackendApi::AccountObject(const Account& account, const AppSettings& app, std::int64_t now,
                                      std::vector<std::pair<std::string_view, std::string>> extra) const {
  // Written as text rather than built as a JSON value and printed: most requests answer it, and the
  // value's many small allocations cost more than the rest of the request.
  const AppTexts& texts = TextsOf(app);
  std::string countdown = "{";
  ForEachCountdown(texts.cooldownKeys, account.cooldownEnds, now, [&](const std::string& key, std::int64_t seconds) {
    // A length above 1 means that a member already follows the opening brace.
    if (countdown.size() > 1) countdown += ',';
    AppendJsonString(countdown, key);
    countdown += ':';
    countdown += std::to_string(seconds);
  });
  countdown += "}";
  auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  // By name, the order in which a JSON object prints its members: the account's own are listed in
  // that order, and the few others go in their places.
  using Members = std::vector<std::pair<std::string_view, std::string>>;
  Members accountMembers;
  accountMembers.reserve(16);
  accountMembers.emplace_back("adsCountdown", std::move(countdown));
  // Absent values are left out: the client keeps its defaults for missing members.
  if (account.adsId) accountMembers.emplace_back("adsId", JsonString(*account.adsId));
  // Keep this list sorted by name when adding a member: the binary search below relies on it. Text
  // goes through JsonString for its quotes and escapes, while numbers and flags are printed bare.
  accountMembers.insert(accountMembers.end(), {
                                                  {"buyNoAds", flag(account.buyNoAds)},
                                                  {"coin", std::to_string(account.coin)},
                                                  {"deviceId", JsonString(account.deviceId)},
                                                  {"exp", std::to_string(account.exp)},
                                                  {"gameData", JsonString(account.gameData)},
                                                  {"gamePackageId", JsonString(account.gamePackageId)},
                                                  {"highRecord", std::to_string(account.highRecord)},
                                                  {"id", JsonString(account.id)},
                                                  {"levelMapCurrent", std::to_string(account.levelMapCurrent)},
                                                  {"locked", flag(account.locked)},
                                                  {"lose", std::to_string(account.lose)},
                                                  {"money", std::to_string(account.money)},
                                                  {"platform", std::to_string(account.platform)},
                                                  {"win", std::to_string(account.win)},
                                              });
  // These are views into accountMembers, texts.members and `extra`, which avoids copying the long
  // values such as gameData. None of the three may change until the object is written.
  std::vector<std::pair<std::string_view, std::string_view>> members;
  members.reserve(accountMembers.size() + texts.members.size() + extra.size());
  members.assign(accountMembers.begin(), accountMembers.end());
  auto byName = [](const auto& a, const auto& b) { return a.first < b.first; };
  // The cast gives both pointers the same type, without which the initializer list does not
  // compile.
  for (const Members* others : {&texts.members, static_cast<const Members*>(&extra)}) {
    for (const auto& member : *others) {
      // Each insertion keeps the list sorted for the next search: accessToken lands before
      // adsCountdown, and timeExpired between tapJoy and win.
      members.insert(std::lower_bound(members.begin(), members.end(), member, byName), member);
    }
  }
  std::size_t size = 2;
  // Four more characters per member: two quotes, a colon and a comma. "win" with the value 3 takes
  // 3 + 1 + 4 = 8. The first member has no comma, so one byte stays spare.
  for (const auto& [name, value] : members) size += name.size() + value.size() + 4;
  std::string object;
  object.reserve(size);
  object += '{';
  for (const auto& [name, value] : members) {
    object += object.size() == 1 ? "\"" : ",\"";
    object += name;
    object += "\":";
    object += value;
  }
  object += '}';
  return object;
}

// The account comes before the token, because the token names the account's id, which may be
// created only by this call. The reply carries the same expiry that was signed into the token, as
// Issue hands it back.
Reply BackendApi::LogIn(Context& context) const {
  return WithBody(ParseLoginBody(context.request.body), [&](const LoginBody& body) {
    const AppSettings* app = settings_.FindApplication(body.gamePackageId);
    if (!app) return UnknownApplication();
    Account account = store_.LogIn(body, context.now);
    std::int64_t expiresAt = 0;
    std::string token = JsonString(tokens_.Issue(account.id, context.now, &expiresAt));
    Reply reply = Success("LOGIN_SUCCESS", "Login success.");
    reply.dataText = AccountObject(account, *app, context.now,
                                   {{"accessToken", std::move(token)}, {"timeExpired", JsonString(IsoTime(expiresAt))}});
    // This route is public, so the Context has no account from which Handle could take the id.
    reply.accountId = account.id;
    return reply;
  });
}

Reply BackendApi::Info(Context& context) const {
  Reply reply = Success("GET_SUCCESS", "Get data success.");
  // Depends on this route's AccountWithCooldowns access, which makes Authorize load the cooldown
  // ends along with the row.
  reply.dataText = AccountObject(context.account, *context.app, context.now);
  return reply;
}

Reply BackendApi::SaveProgress(Context& context) const {
  return WithBody(ParseProgressBody(context.request.body), [&](const ProgressBody& body) {
    // The account was there when Authorize read it, so false here means that it went away in
    // between; the answer is the one Authorize would have given.
    if (!store_.SaveProgress(context.account.id, body)) return Unauthorized("The account no longer exists.");
    return Updated({{"coin", body.coin},
                    {"exp", body.exp},
                    {"levelMapCurrent", body.levelMapCurrent},
                    {"highRecord", body.highRecord}});
  });
}

Reply BackendApi::SpendMoney(Context& context) const {
  return WithBody(ParseMoneyBody(context.request.body), [&](const MoneyBody& body) {
    // The client sends minus the amount it spends; money only ever comes from the server.
    if (body.money > 0) {
      return Refusal(403, "MONEY_ADD_FORBIDDEN", "Money can only be spent here; the server grants it.");
    }
    std::int64_t moneyAfter = 0;
    // A body of -30 spends 30, and 0 goes through as a spend of nothing. The cast comes before the
    // minus, so even -2147483648 turns into a positive amount.
    switch (store_.Spend(context.account.id, -static_cast<std::int64_t>(body.money), &moneyAfter)) {
      case SpendOutcome::Spent: return Updated({{"money", moneyAfter}});
      // On this outcome moneyAfter holds the balance the account still has, which lets the client
      // correct its own figure.
      case SpendOutcome::NotEnoughMoney:
        return Refusal(409, "NOT_ENOUGH_MONEY", "Not enough money: the account holds " + std::to_string(moneyAfter) + ".",
                       json{{"money", moneyAfter}});
      case SpendOutcome::NoAccount: break;
    }
    return Unauthorized("The account no longer exists.");
  });
}

// A load balancer's liveness check, and the game's connectivity probe when it
// plays against a local back-end with no internet beside it.
Reply BackendApi::Health(Context&) const { return Success("HEALTHY", "The back-end is serving."); }

Reply BackendApi::ReadMoney(Context& context) const {
  // The balance is the one Authorize has just read, so no second query is made; the data is the
  // bare number, not an object.
  return Success("GET_SUCCESS", "Get data success.", context.account.money);
}

Reply BackendApi::WinLose(Context& context) const {
  return WithBody(ParseWinLoseBody(context.request.body), [&](const WinLoseBody& body) {
    // The store counts the game and returns the new totals, wins first, so the reply needs no
    // second read that could include another request's game.
    auto totals = store_.CountGame(context.account.id, body.result);
    if (!totals) return Unauthorized("The account no longer exists.");
    return Updated({{"win", totals->first}, {"lose", totals->second}});
  });
}

Reply BackendApi::TypeAds(Context& context) const {
  auto parsed = ParseTypeAdsBody(context.request.body);
  // Checks the cooldown between parsing and WithBody, so a refused key takes the same 400 path as
  // a body that does not parse. A parse error is already in `parsed` and is left alone.
  if (auto* body = std::get_if<TypeAdsBody>(&parsed)) parsed = HeldToItsCooldown(std::move(*body), *context.app);
  return WithBody(std::move(parsed), [&](const TypeAdsBody& body) {
    std::string rewardId;
    std::int64_t secondsLeft = 0;
    if (store_.AnnounceView(context.account, body, context.now, &rewardId, &secondsLeft) ==
        AnnounceOutcome::CoolingDown) {
      // An error status, so the client shows no advertisement that could not be rewarded.
      return Failure(429, "COOLDOWN_ACTIVE",
                     "The cooldown " + body.typeAdsCountdown + " has " + std::to_string(secondsLeft) + " s left.");
    }
    return Updated({{"rewardId", rewardId}});
  });
}

// The client can poll this: 404 until a view is announced, 409 until the ad network confirms it,
// then the reward. Reading it does not mark it received, so a repeated request gets the same
// reward until RewardReceived is called.
Reply BackendApi::Reward(Context& context) const {
  auto view = store_.LatestView(context.account.id);
  if (!view) return Refusal(404, "NO_REWARD", "No rewarded advertisement was announced.");
  if (!view->confirmedAt) return Refusal(409, "REWARD_PENDING", "The ad network has not confirmed the reward yet.");
  json data = {
      {"id", view->id},
      {"amount", view->amount},
      {"isReceived", view->received},
      {"user", view->accountId},
      {"isSuccess", true},
      // Read after the view, so a confirmation that started the cooldown shows it.
      {"adsCountdown", json(Countdowns(store_.CooldownEnds(context.account.id), *context.app, context.now))},
  };
  return Success("GET_SUCCESS", "Reward confirmed.", std::move(data));
}

Reply BackendApi::RewardReceived(Context& context) const {
  return WithBody(ParseRewardReceivedBody(context.request.body), [&](const RewardReceivedBody& body) {
    // The outcomes that end the request return from the switch; only a reward marked received by
    // this very call goes on to the totals, so a repeated call gets 409.
    switch (store_.MarkReceived(context.account.id, body.rewardId)) {
      case ReceiveOutcome::Received: break;
      case ReceiveOutcome::NotFound: return Refusal(404, "REWARD_NOT_FOUND", "This account has no such reward.");
      case ReceiveOutcome::NotConfirmed:
        return Refusal(409, "REWARD_NOT_CONFIRMED", "The ad network has not confirmed this reward yet.");
      case ReceiveOutcome::AlreadyReceived:
        return Refusal(409, "REWARD_ALREADY_RECEIVED", "This reward was received already.");
    }
    // Read again because the Context's copy dates from before the reward was marked, and other
    // requests may have changed the totals since.
    auto account = store_.Find(context.account.id);
    if (!account) return Unauthorized("The account no longer exists.");
    return Updated({{"coin", account->coin}, {"exp", account->exp}, {"money", account->money}});
  });
}

// The wall comes from the path alone; neither click handler reads the request's body.
Reply BackendApi::TapjoyClick(Context& context) const {
  store_.RecordClick(context.account.id, OfferWall::Tapjoy);
  return Success("CLICK_RECORDED", "Click recorded.");
}

Reply BackendApi::FyberClick(Context& context) const {
  store_.RecordClick(context.account.id, OfferWall::Fyber);
  return Success("CLICK_RECORDED", "Click recorded.");
}

// The ad network calls this without a bearer token; the signature made with the application's
// secret takes its place. The body's customData holds the application id that selects the secret.
Reply BackendApi::RewardCallback(Context& context) const {
  return WithBody(ParseRewardCallbackBody(context.request.body), [&](const RewardCallbackBody& body) {
    const AppSettings* app = settings_.FindApplication(body.customData);
    if (!app) return UnknownApplication();
    // An application without a secret accepts no callbacks at all, and the signature check is not
    // reached.
    if (app->rewardCallbackSecret.empty()) {
      return Failure(403, "CALLBACK_NOT_CONFIGURED", "Reward callbacks are not accepted for this application.");
    }
    // Checked before anything is looked up, so forged callbacks learn nothing of the accounts.
    if (!HasValidSignature(app->rewardCallbackSecret, body)) {
      return Failure(403, "INVALID_SIGNATURE", "The callback's signature does not match.");
    }
    RewardView view;
    switch (store_.ConfirmView(*app, body, context.now, &view)) {
      // The view's money and cooldown were already applied together with the confirmation, inside
      // ConfirmView; what is left is to report them.
      case ConfirmOutcome::Confirmed: break;
      case ConfirmOutcome::DuplicateTransaction:
        return Failure(409, "DUPLICATE_TRANSACTION", "This transaction was accepted already.");
      case ConfirmOutcome::NoPendingView:
        return Failure(404, "NO_PENDING_VIEW", "That user has no rewarded view waiting for confirmation.");
    }
    Reply reply = Success("REWARD_CONFIRMED", "Reward confirmed.", {{"rewardId", view.id}, {"amount", view.amount}});
    reply.accountId = view.accountId;
    return reply;
  });
}

Reply BackendApi::TapjoyCurrencyCallback(Context& context) const { return OfferWallCallback(context, OfferWall::Tapjoy); }

Reply BackendApi::FyberCurrencyCallback(Context& context) const { return OfferWallCallback(context, OfferWall::Fyber); }

// Serves both walls, which differ in where the application's key is kept: under "key" in the
// tapJoy settings, under "appId" in the fyber ones. Secret, signature and credit then follow the
// same steps, with `wall` passed along so that each wall has its own transaction ids.
Reply BackendApi::OfferWallCallback(Context& context, OfferWall wall) const {
  return WithBody(ParseOfferWallCallbackBody(context.request.body), [&](const OfferWallCallbackBody& body) {
    const AppSettings* app = wall == OfferWall::Tapjoy
                                 ? settings_.FindApplicationByKey(&AppSettings::tapJoy, "key", body.appKey)
                                 : settings_.FindApplicationByKey(&AppSettings::fyber, "appId", body.appKey);
    if (!app) return UnknownApplication();
    if (app->offerWallCallbackSecret.empty()) {
      return Failure(403, "CALLBACK_NOT_CONFIGURED", "Offer-wall callbacks are not accepted for this application.");
    }
    // Checked before anything is looked up, so forged callbacks learn nothing of the accounts.
    if (!HasValidSignature(app->offerWallCallbackSecret, wall, body)) {
      return Failure(403, "INVALID_SIGNATURE", "The callback's signature does not match.");
    }
    std::string accountId;
    std::int64_t moneyAfter = 0;
    switch (store_.CreditOffer(wall, *app, body, context.now, &accountId, &moneyAfter)) {
      case CreditOutcome::Credited: break;
      case CreditOutcome::DuplicateTransaction:
        return Failure(409, "DUPLICATE_TRANSACTION", "This transaction was accepted already.");
      case CreditOutcome::UnknownUser:
        return Failure(404, "UNKNOWN_USER", "That game has no account for this user.");
    }
    // `amount` is what the callback asked for and `money` the balance afterwards. Near the ceiling
    // they need not add up: 2147483600 plus 100 stops at 2147483647.
    Reply reply = Success("CURRENCY_CREDITED", "Currency credited.", {{"amount", body.amount}, {"money", moneyAfter}});
    reply.accountId = accountId;
    return reply;
  });
}

}  // namespace woodspin::server
