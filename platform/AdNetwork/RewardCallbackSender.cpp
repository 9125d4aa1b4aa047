#include "platform/AdNetwork/RewardCallbackSender.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>

namespace platform::detail {

namespace {

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void Post(const std::string& url, const std::string& body, const std::string& caFile, double timeoutSeconds, long& status,
          std::string& reply) {
  CURL* easy = curl_easy_init();
  if (!easy) {
    reply = "cannot create a transfer";
    return;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  CURLcode code = curl_easy_perform(easy);
  if (code == CURLE_OK) {
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  } else {
    reply = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
}

}  // namespace

RewardCallbackSender::~RewardCallbackSender() { JoinAll(); }

std::size_t RewardCallbackSender::Send(std::string url, std::string body, std::string caFile, double timeoutSeconds) {
  // Global set-up happens here on the main thread, before any worker uses libcurl.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
  const std::size_t index = records_.size();
  records_.push_back({url, body, 0, "", false});
  auto job = std::make_unique<Job>();
  job->index = index;
  Job* raw = job.get();
  job->worker = std::thread([raw, url = std::move(url), body = std::move(body), caFile = std::move(caFile),
                             timeoutSeconds] {
    Post(url, body, caFile, timeoutSeconds, raw->status, raw->reply);
    raw->finished.store(true, std::memory_order_release);
  });
  jobs_.push_back(std::move(job));
  return index;
}

void RewardCallbackSender::Poll() {
  if (jobs_.empty()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
  bool any = false;
  while (!any) {
    for (auto& job : jobs_) any = any || job->finished.load(std::memory_order_acquire);
    if (any || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::yield();
  }
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    auto& job = **it;
    if (!job.finished.load(std::memory_order_acquire)) {
      ++it;
      continue;
    }
    if (job.worker.joinable()) job.worker.join();
    auto& record = records_[job.index];
    record.status = job.status;
    record.reply = std::move(job.reply);
    record.done = true;
    it = jobs_.erase(it);
  }
}

bool RewardCallbackSender::InFlight() const { return !jobs_.empty(); }

void RewardCallbackSender::JoinAll() {
  for (auto& job : jobs_) {
    if (job->worker.joinable()) job->worker.join();
  }
  while (!jobs_.empty()) Poll();
}

std::string SignRewardCallback(const std::string& secret, const std::string& transactionId, const std::string& userId,
                               const std::string& customData, int rewardAmount, const std::string& rewardItem) {
  const std::string message =
      transactionId + "\n" + userId + "\n" + customData + "\n" + std::to_string(rewardAmount) + "\n" + rewardItem;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), digest, &length);
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

}  // namespace platform::detail
