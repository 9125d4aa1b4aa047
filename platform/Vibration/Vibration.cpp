/*
 * Records each vibration request with its time in a per-engine list and logs it.
 */
#include "platform/Vibration/Vibration.h"

#include <string>

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"

namespace platform {
namespace {

engine::PerEngine<std::vector<VibrationCall>> recorded;

}  // namespace

void Vibration::Vibrate(int milliseconds) {
  // A negative length counts as zero, so -5 is both stored and logged as 0 ms.
  if (milliseconds < 0) milliseconds = 0;
  recorded->push_back({milliseconds, engine::Time::UnscaledTimeSinceStart()});
  engine::Log::Info("Vibrate: " + std::to_string(milliseconds) + " ms");
}

const std::vector<VibrationCall>& Vibration::Calls() { return recorded; }

}  // namespace platform
