#include "platform/OfferWallKit/CurrencyCallbacks.h"

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Tasks/Cancellation.h"
#include "engine/Tasks/Workers.h"
#include "platform/CallbackKit/CallbackPost.h"

namespace platform {
namespace {

struct Sent {
  CurrencyCallback callback;
  Delivery delivery{DeliveryState::Pending, 0, ""};
  engine::WorkHandle<Delivery> work;  // the POST, while one was started
};

CurrencyCallbacks* current = nullptr;

}  // namespace

// Main thread only: the POSTs run on the engine's workers and hand their
// outcome back through their work.
struct CurrencyCallbacks::Impl {
  std::map<std::uint64_t, Sent> sent;
  std::uint64_t nextId = 1;
  engine::CancellationSource life;  // the tasks that write answers down
};

namespace {

CurrencyCallbacks::Impl& Shared() { return CurrencyCallbacks::Get().State(); }

// Runs on a worker: one POST and what its answer says.
Delivery Deliver(const std::string& url, const std::string& body, const std::string& caFile) {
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
  return delivery;
}

// Writes down the answer of `id`, once.
void Publish(std::uint64_t id, const Delivery& delivery) {
  auto& state = Shared();
  if (auto it = state.sent.find(id); it != state.sent.end() && it->second.delivery.state == DeliveryState::Pending) {
    it->second.delivery = delivery;
  }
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
  std::uint64_t id = state.nextId++;
  auto& sent = state.sent[id] = Sent{callback, {DeliveryState::Pending, 0, ""}, {}};
  if (origin.empty()) {
    sent.delivery = {DeliveryState::Failed, 0, "no back-end configured (offerWalls.backend)"};
    engine::Log::Warning("Offer wall stand-in: " + sent.delivery.code + "; the credit of " +
                         std::to_string(callback.amount) + " is not sent");
    return id;
  }
  engine::Log::Info("Offer wall stand-in: " + callback.wall + " credits " + std::to_string(callback.amount) +
                    " under transaction " + callback.transactionId);
  auto work = engine::StartOnWorker([url = origin + CurrencyCallbacks::PathOf(callback.wall),
                                     body = CurrencyCallbacks::SignedBody(callback, secret), caFile] {
    return Deliver(url, body, caFile);
  });
  sent.work = work;
  engine::RunWithCancellation(state.life.Token(), [id, work]() -> engine::Task<> {
    Publish(id, co_await work.AsTask());
  }).Forget();
  return id;
}

Delivery Unknown() { return {DeliveryState::Failed, 0, "unknown delivery"}; }

}  // namespace

CurrencyCallbacks::CurrencyCallbacks() : impl_(std::make_unique<Impl>()) { current = this; }

CurrencyCallbacks::~CurrencyCallbacks() {
  if (current == this) current = nullptr;
}

CurrencyCallbacks& CurrencyCallbacks::Install(engine::Engine& engine) {
  if (auto* existing = engine.GetSystem<CurrencyCallbacks>()) return *existing;
  return engine.AddSystem<CurrencyCallbacks>();
}

CurrencyCallbacks& CurrencyCallbacks::Get() {
  if (!current) throw std::logic_error("the offer walls' currency callbacks are not installed");
  return *current;
}

bool CurrencyCallbacks::IsInstalled() { return current != nullptr; }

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
  auto& state = Shared();
  auto it = state.sent.find(id);
  if (it == state.sent.end()) return 0;
  return Post(it->second.callback);
}

Delivery CurrencyCallbacks::StatusOf(std::uint64_t id) {
  auto& state = Shared();
  auto it = state.sent.find(id);
  return it == state.sent.end() ? Unknown() : it->second.delivery;
}

Delivery CurrencyCallbacks::WaitAnswered(std::uint64_t id, double maxSeconds) {
  auto& state = Shared();
  auto it = state.sent.find(id);
  if (it == state.sent.end()) return Unknown();
  auto& work = it->second.work;
  if (work.Valid() && work.WaitFor(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(maxSeconds)))) {
    Publish(id, work.Wait());
  }
  return it->second.delivery;
}

std::uint64_t CurrencyCallbacks::LastSent() {
  auto& state = Shared();
  return state.sent.empty() ? 0 : state.sent.rbegin()->first;
}

std::size_t CurrencyCallbacks::PendingCount() {
  std::size_t pending = 0;
  for (auto& [id, sent] : Shared().sent) pending += sent.delivery.state == DeliveryState::Pending;
  return pending;
}

void CurrencyCallbacks::Shutdown() {
  impl_->life.Cancel();
  // Before the engine's workers stop: one not begun yet runs here.
  for (auto& [id, sent] : impl_->sent) {
    if (sent.work.Valid()) sent.work.Wait();
  }
}

}  // namespace platform
