#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/AccessToken.h"
#include "server/AccountStore.h"
#include "server/Envelope.h"
#include "server/ServerSettings.h"

namespace woodspin::server {

struct ApiRequest {
  std::string method;
  std::string path;
  std::string authorization;  // the "Authorization" header as received
  std::string body;
};

// Unix seconds; tests pass their own clock.
using Clock = std::function<std::int64_t()>;
std::int64_t SystemClock();

// The back-end's paths, independent of the transport: one request in, one reply out.
class BackendApi {
 public:
  BackendApi(const ServerSettings& settings, AccountStore& store, const AccessToken& tokens, Clock clock = SystemClock);

  // Answers every request, unknown paths and methods included; a database failure
  // escapes as an exception for the transport to turn into a 500 reply.
  Reply Handle(const ApiRequest& request) const;
  // True when Handle answers `request` without waiting for another thread or the network: a
  // refusal of its path or method, the health check, or a read (GET) on a store whose reads are
  // local (AccountStore::ReadsWithoutWaiting). A transport may then run it on its I/O thread.
  bool AnswersWithoutWaiting(const ApiRequest& request) const;
  // True when Handle, called on a Fiber, waits for `request` by parking the fiber, never its thread:
  // every request on a store whose changes do so, and those that wait only for the store's
  // batches (log-in and the account reads) on one whose batches do. A transport may then run it
  // on a fiber of its I/O thread.
  bool WaitsOnFibers(const ApiRequest& request) const;

 private:
  struct Context;
  using Handler = Reply (BackendApi::*)(Context&) const;
  // Account routes need a valid token and read the account row; some read its cooldowns with it.
  enum class Access { Public, Account, AccountWithCooldowns };
  struct Route {
    std::string_view method;
    std::string_view path;
    Access access;
    Handler handler;
    bool batchedOnly = false;  // its store calls are LogIn, Find and FindWithCooldowns only
  };

  // The route of that path and method, or null.
  const Route* FindRoute(std::string_view method, std::string_view path) const;
  // The route that answers the request (a HEAD that of its GET), or null.
  const Route* RouteOf(const ApiRequest& request) const;

  Reply Health(Context& context) const;
  Reply LogIn(Context& context) const;
  Reply Info(Context& context) const;
  Reply SaveProgress(Context& context) const;
  Reply SpendMoney(Context& context) const;
  Reply ReadMoney(Context& context) const;
  Reply WinLose(Context& context) const;
  Reply TypeAds(Context& context) const;
  Reply Reward(Context& context) const;
  Reply RewardReceived(Context& context) const;
  Reply TapjoyClick(Context& context) const;
  Reply FyberClick(Context& context) const;
  Reply RewardCallback(Context& context) const;
  Reply TapjoyCurrencyCallback(Context& context) const;
  Reply FyberCurrencyCallback(Context& context) const;
  Reply OfferWallCallback(Context& context, OfferWall wall) const;

  // The refusal when the request's token or account does not hold.
  std::optional<Reply> Authorize(Context& context, bool withCooldowns) const;
  // The account object as JSON text; `extra` members (already JSON) join it.
  std::string AccountObject(const Account& account, const AppSettings& app, std::int64_t now,
                            std::vector<std::pair<std::string_view, std::string>> extra = {}) const;
  // Every cooldown key of the game to its seconds left.
  std::map<std::string, std::int64_t> Countdowns(const std::map<std::string, std::int64_t>& ends, const AppSettings& app,
                                                 std::int64_t now) const;

  // What a game's account objects share whatever the account, made once: its cooldown keys in
  // order, and the members that come from its settings, as JSON text.
  struct AppTexts {
    std::vector<std::string> cooldownKeys;
    std::vector<std::pair<std::string_view, std::string>> members;
  };
  const AppTexts& TextsOf(const AppSettings& app) const;

  const ServerSettings& settings_;
  AccountStore& store_;
  const AccessToken& tokens_;
  Clock clock_;
  std::vector<Route> routes_;
  std::vector<AppTexts> appTexts_;  // by the application's place in settings_.applications
};

}  // namespace woodspin::server
