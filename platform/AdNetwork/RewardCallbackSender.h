#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/AdNetwork/AdNetwork.h"

namespace platform::detail {

// The network's servers calling the publisher's back-end: one HTTPS POST per
// reward on a worker of its own, apart from the game's frame loop, as a
// server elsewhere would be.
class RewardCallbackSender {
 public:
  ~RewardCallbackSender();

  // Starts the POST; answers its index in Records().
  std::size_t Send(std::string url, std::string body, std::string caFile, double timeoutSeconds);
  // Publishes finished sends; while some are in flight it waits up to a
  // millisecond, so a headless loop does not race past a loopback reply.
  void Poll();
  bool InFlight() const;
  bool Done(std::size_t index) const { return records_.at(index).done; }
  const std::vector<SentRewardCallback>& Records() const { return records_; }
  void JoinAll();

 private:
  struct Job {
    std::size_t index = 0;
    std::thread worker;
    std::atomic<bool> finished{false};
    long status = 0;
    std::string reply;
  };
  std::vector<SentRewardCallback> records_;
  std::vector<std::unique_ptr<Job>> jobs_;
};

// The signature of a reward callback: lower-case hex HMAC-SHA256 of the
// fields joined by new lines.
std::string SignRewardCallback(const std::string& secret, const std::string& transactionId, const std::string& userId,
                               const std::string& customData, int rewardAmount, const std::string& rewardItem);

}  // namespace platform::detail
