/*
 * Posts reward callbacks on worker threads and keeps one record per post. Send adds an unfinished
 * record and starts the work; the answer reaches that record through Publish, called by the
 * coroutine Send starts or by JoinAll, whichever comes first. The workers use only their own
 * copies of the strings and never touch records_ or inFlight_.
 */
#include "platform/AdNetwork/RewardCallbackSender.h"

#include <chrono>

#include "platform/CallbackKit/CallbackPost.h"

namespace platform::detail {

RewardCallbackSender::~RewardCallbackSender() { JoinAll(); }

std::size_t RewardCallbackSender::Send(std::string url, std::string body, std::string caFile, double timeoutSeconds) {
  // Global set-up happens here on the main thread, before any worker uses libcurl.
  PrepareHttps();
  // Records are only ever appended, so an index stays valid for the sender's lifetime.
  const std::size_t index = records_.size();
  records_.push_back({url, body, 0, "", false});
  // The network posts over HTTPS only, within the caller's time-out.
  auto work = engine::StartOnWorker([url = std::move(url), body = std::move(body), caFile = std::move(caFile),
                                     timeoutSeconds] {
    auto answer = HttpsPost(url, body,
                            {.caFile = caFile,
                             .timeoutMilliseconds = static_cast<long>(timeoutSeconds * 1000.0),
                             .protocols = "https"});
    Answer outcome;
    switch (answer.outcome) {
      case HttpsOutcome::NoClient: outcome.reply = "cannot create a transfer"; break;
      case HttpsOutcome::TransferFailed: outcome.reply = answer.error; break;
      case HttpsOutcome::Answered:
        outcome.status = answer.status;
        outcome.reply = std::move(answer.body);
        break;
    }
    return outcome;
  });
  inFlight_.emplace(index, work);
  // Runs under life_'s token because the coroutine uses this after Send has returned.
  engine::RunWithCancellation(life_.Token(), [this, index, work]() -> engine::Task<> {
    Publish(index, co_await work.AsTask());
  }).Forget();
  return index;
}

void RewardCallbackSender::Pace() const {
  // The map is ordered by index, so its first entry is the oldest post.
  if (!inFlight_.empty()) inFlight_.begin()->second.WaitFor(std::chrono::milliseconds(1));
}

// The in-flight entry acts as the claim: the first caller for an index erases it and writes the
// record, a later one changes nothing.
void RewardCallbackSender::Publish(std::size_t index, const Answer& answer) {
  if (inFlight_.erase(index) == 0) return;  // written down already
  auto& record = records_[index];
  record.status = answer.status;
  record.reply = answer.reply;
  record.done = true;
}

void RewardCallbackSender::JoinAll() {
  life_.Renew();
  while (!inFlight_.empty()) {
    // Copies the entry, because Publish erases it from the map; that erasure also ends the loop.
    auto [index, work] = *inFlight_.begin();
    Publish(index, work.Wait());
  }
}

std::string SignRewardCallback(const std::string& secret, const std::string& transactionId, const std::string& userId,
                               const std::string& customData, int rewardAmount, const std::string& rewardItem) {
  // An empty field keeps its line, so the receiver must join all five in this order.
  return HmacSha256Hex(secret, transactionId + "\n" + userId + "\n" + customData + "\n" + std::to_string(rewardAmount) +
                                    "\n" + rewardItem);
}

}  // namespace platform::detail
