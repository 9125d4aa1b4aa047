#include "platform/OfferWallKit/CurrencyCallbacks.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"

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

std::string Hex(const unsigned char* bytes, unsigned length) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned i = 0; i < length; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Runs on a worker thread: one POST, its outcome written back under the lock.
void Deliver(std::uint64_t id, std::string url, std::string body, std::string caFile) {
  Delivery delivery;
  std::string reply;
  CURL* curl = curl_easy_init();
  if (!curl) {
    delivery.code = "no HTTP client";
  } else {
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
      delivery.code = curl_easy_strerror(result);
    } else {
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      delivery.httpStatus = static_cast<int>(status);
      auto parsed = nlohmann::json::parse(reply, nullptr, false);
      if (parsed.is_object() && parsed.contains("success") && parsed["success"].is_object()) {
        delivery.code = parsed["success"].value("code", "");
      }
      delivery.state = status == 200 ? DeliveryState::Credited : DeliveryState::Refused;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
  }
  auto& state = Shared();
  std::lock_guard lock(state.mutex);
  if (auto it = state.sent.find(id); it != state.sent.end()) it->second.delivery = delivery;
  state.answered.notify_all();
}

std::uint64_t Post(CurrencyCallback callback) {
  // On the main thread, before any worker: the global set-up is not thread-safe.
  static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)curlReady;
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
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), mac, &length);
  return nlohmann::json{{"transactionId", callback.transactionId},
                        {"userId", callback.userId},
                        {"appKey", callback.appKey},
                        {"amount", callback.amount},
                        {"signature", Hex(mac, length)}}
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
