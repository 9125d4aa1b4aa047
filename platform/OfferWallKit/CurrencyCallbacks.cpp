#include "platform/OfferWallKit/CurrencyCallbacks.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "platform/CallbackKit/CallbackPost.h"

namespace platform {
namespace {

struct Sent {
  CurrencyCallback callback;
  Delivery delivery{DeliveryState::Pending, 0, ""};
};

struct State {
  std::mutex mutex;
  std::condition_variable answered;
  std::map<std::uint64_t, Sent> sent;
  std::vector<std::thread> workers;
  std::uint64_t nextId = 1;
  // A program that ends with a delivery under way waits for it (at most its time-out).
  ~State() {
    for (auto& worker : workers) worker.join();
  }
};

State& Shared() {
  static State state;
  return state;
}

// Runs on a worker thread: one POST, its outcome written back under the lock.
void Deliver(std::uint64_t id, std::string url, std::string body, std::string caFile) {
  Delivery delivery;
  auto answer = HttpsPost(url, body, {.caFile = caFile, .timeoutMilliseconds = 10000, .protocols = ""});
  switch (answer.outcome) {
    case HttpsOutcome::NoClient: delivery.code = "no HTTP client"; break;
    case HttpsOutcome::TransferFailed: delivery.code = answer.errorSummary; break;
    case HttpsOutcome::Answered: {
      delivery.httpStatus = static_cast<int>(answer.status);
      auto parsed = nlohmann::json::parse(answer.body, nullptr, false);
      if (parsed.is_object() && parsed.contains("success") && parsed["success"].is_object()) {
        delivery.code = parsed["success"].value("code", "");
      }
      delivery.state = answer.status == 200 ? DeliveryState::Credited : DeliveryState::Refused;
      break;
    }
  }
  auto& state = Shared();
  std::lock_guard lock(state.mutex);
  if (auto it = state.sent.find(id); it != state.sent.end()) it->second.delivery = delivery;
  state.answered.notify_all();
}

std::uint64_t Post(CurrencyCallback callback) {
  // On the main thread, before any worker: the global set-up is not thread-safe.
  PrepareHttps();
  const auto& settings = engine::Settings::Current();
  auto origin = settings.Get<std::string>("offerWalls.backend", "");
  auto secret = engine::SecretFromValueOrFile(settings.Get<std::string>("offerWalls.secret", ""),
                                              settings.Get<std::string>("offerWalls.secretFile", ""));
  auto caFile = settings.Get<std::string>("offerWalls.caFile", "");
  auto& state = Shared();
  std::lock_guard lock(state.mutex);
  std::uint64_t id = state.nextId++;
  auto& sent = state.sent[id] = Sent{callback};
  if (origin.empty()) {
    sent.delivery = {DeliveryState::Failed, 0, "no back-end configured (offerWalls.backend)"};
    engine::Log::Warning("Offer wall stand-in: " + sent.delivery.code + "; the credit of " +
                         std::to_string(callback.amount) + " is not sent");
    return id;
  }
  engine::Log::Info("Offer wall stand-in: " + callback.wall + " credits " + std::to_string(callback.amount) +
                    " under transaction " + callback.transactionId);
  state.workers.emplace_back(Deliver, id, origin + CurrencyCallbacks::PathOf(callback.wall),
                             CurrencyCallbacks::SignedBody(callback, secret), caFile);
  return id;
}

}  // namespace

std::string CurrencyCallbacks::PathOf(const std::string& wall) { return "/api/v1/offerwall/" + wall + "/currency-callback"; }

std::string CurrencyCallbacks::SignedBody(const CurrencyCallback& callback, const std::string& secret) {
  std::string message = callback.wall + "\n" + callback.transactionId + "\n" + callback.userId + "\n" + callback.appKey +
                        "\n" + std::to_string(callback.amount);
  return nlohmann::json{{"transactionId", callback.transactionId},
                        {"userId", callback.userId},
                        {"appKey", callback.appKey},
                        {"amount", callback.amount},
                        {"signature", HmacSha256Hex(secret, message)}}
      .dump();
}

std::uint64_t CurrencyCallbacks::Send(CurrencyCallback callback) { return Post(std::move(callback)); }

std::uint64_t CurrencyCallbacks::Resend(std::uint64_t id) {
  CurrencyCallback callback;
  {
    auto& state = Shared();
    std::lock_guard lock(state.mutex);
    auto it = state.sent.find(id);
    if (it == state.sent.end()) return 0;
    callback = it->second.callback;
  }
  return Post(std::move(callback));
}

Delivery CurrencyCallbacks::StatusOf(std::uint64_t id) {
  auto& state = Shared();
  std::lock_guard lock(state.mutex);
  auto it = state.sent.find(id);
  return it == state.sent.end() ? Delivery{DeliveryState::Failed, 0, "unknown delivery"} : it->second.delivery;
}

Delivery CurrencyCallbacks::WaitAnswered(std::uint64_t id, double maxSeconds) {
  auto& state = Shared();
  std::unique_lock lock(state.mutex);
  auto pending = [&] {
    auto it = state.sent.find(id);
    return it != state.sent.end() && it->second.delivery.state == DeliveryState::Pending;
  };
  state.answered.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] { return !pending(); });
  auto it = state.sent.find(id);
  return it == state.sent.end() ? Delivery{DeliveryState::Failed, 0, "unknown delivery"} : it->second.delivery;
}

std::uint64_t CurrencyCallbacks::LastSent() {
  auto& state = Shared();
  std::lock_guard lock(state.mutex);
  return state.sent.empty() ? 0 : state.sent.rbegin()->first;
}

std::size_t CurrencyCallbacks::PendingCount() {
  auto& state = Shared();
  std::lock_guard lock(state.mutex);
  std::size_t pending = 0;
  for (auto& [id, sent] : state.sent) pending += sent.delivery.state == DeliveryState::Pending;
  return pending;
}

void CurrencyCallbacks::Reset() {
  auto& state = Shared();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(state.mutex);
    workers.swap(state.workers);
  }
  for (auto& worker : workers) worker.join();
  std::lock_guard lock(state.mutex);
  state.sent.clear();
}

}  // namespace platform
