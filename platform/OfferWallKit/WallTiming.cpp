/*
 * Runs callbacks after a real-time delay or on the next frame, as detached engine tasks, and makes
 * random transaction ids.
 */
#include "platform/OfferWallKit/WallTiming.h"

#include <cstdio>
#include <random>

#include "engine/Tasks/Scheduler.h"

namespace platform {

void WallLater(double seconds, std::function<void()> then) {
  engine::RunAsync([seconds, then = std::move(then)]() -> engine::Task<void> {
    if (seconds > 0) {
      co_await engine::Delay(seconds, engine::Clock::Real);
    } else {
      co_await engine::NextFrame();
    }
    then();
  }).Forget();
}

std::string NewTransactionId(std::string_view prefix) {
  static std::mt19937_64 random{std::random_device{}()};
  // Sixteen digits and the terminating zero; the format pads with zeros, so 255 gives
  // 00000000000000ff.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
  return std::string(prefix) + "-" + digits;
}

}  // namespace platform
