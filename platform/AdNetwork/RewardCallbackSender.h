#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/Tasks/Cancellation.h"
#include "engine/Tasks/Workers.h"
#include "platform/AdNetwork/AdNetwork.h"

namespace platform::detail {

// The network's servers calling the publisher's back-end: one HTTPS POST per
// reward on the engine's workers, apart from the game's frame loop, as a
// server elsewhere would be. Answers are written down on the main thread.
class RewardCallbackSender {
 public:
  ~RewardCallbackSender();

  // Starts the POST; answers its index in Records().
  std::size_t Send(std::string url, std::string body, std::string caFile, double timeoutSeconds);
  // While some are in flight it waits up to a millisecond for the oldest, so
  // a headless loop does not race past a loopback reply; the answer itself is
  // written down at the scheduler's step.
  void Pace() const;
  bool InFlight() const { return !inFlight_.empty(); }
  bool Done(std::size_t index) const { return records_.at(index).done; }
  const std::vector<SentRewardCallback>& Records() const { return records_; }
  // Waits for every POST under way and writes its answer down.
  void JoinAll();

 private:
  struct Answer {
    long status = 0;
    std::string reply;
  };
  void Publish(std::size_t index, const Answer& answer);

  std::vector<SentRewardCallback> records_;
  std::map<std::size_t, engine::WorkHandle<Answer>> inFlight_;
  engine::CancellationSource life_;
};

// The signature of a reward callback: lower-case hex HMAC-SHA256 of the
// fields joined by new lines.
std::string SignRewardCallback(const std::string& secret, const std::string& transactionId, const std::string& userId,
                               const std::string& customData, int rewardAmount, const std::string& rewardItem);

}  // namespace platform::detail
