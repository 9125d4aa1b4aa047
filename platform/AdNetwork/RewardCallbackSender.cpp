#include "platform/AdNetwork/RewardCallbackSender.h"

#include <chrono>

#include "platform/CallbackKit/CallbackPost.h"

namespace platform::detail {

namespace {

// The network posts over HTTPS only, within the caller's time-out.
void Post(const std::string& url, const std::string& body, const std::string& caFile, double timeoutSeconds, long& status,
          std::string& reply) {
  auto answer = HttpsPost(url, body,
                          {.caFile = caFile,
                           .timeoutMilliseconds = static_cast<long>(timeoutSeconds * 1000.0),
                           .protocols = "https"});
  switch (answer.outcome) {
    case HttpsOutcome::NoClient: reply = "cannot create a transfer"; break;
    case HttpsOutcome::TransferFailed: reply = answer.error; break;
    case HttpsOutcome::Answered:
      status = answer.status;
      reply = std::move(answer.body);
      break;
  }
}

}  // namespace

RewardCallbackSender::~RewardCallbackSender() { JoinAll(); }

std::size_t RewardCallbackSender::Send(std::string url, std::string body, std::string caFile, double timeoutSeconds) {
  // Global set-up happens here on the main thread, before any worker uses libcurl.
  PrepareHttps();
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
  return HmacSha256Hex(secret, transactionId + "\n" + userId + "\n" + customData + "\n" + std::to_string(rewardAmount) +
                                    "\n" + rewardItem);
}

}  // namespace platform::detail
