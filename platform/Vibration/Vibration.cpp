#include "platform/Vibration/Vibration.h"

#include <string>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"

namespace platform {
namespace {

std::vector<VibrationCall>& Recorded() {
  static std::vector<VibrationCall> calls;
  return calls;
}

}  // namespace

void Vibration::Vibrate(int milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  Recorded().push_back({milliseconds, engine::Time::UnscaledTimeSinceStart()});
  engine::Log::Info("Vibrate: " + std::to_string(milliseconds) + " ms");
}

const std::vector<VibrationCall>& Vibration::Calls() { return Recorded(); }
void Vibration::Reset() { Recorded().clear(); }

}  // namespace platform
