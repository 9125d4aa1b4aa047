#pragma once
#include <vector>

namespace platform {

// One call to the phone's vibrator as the stand-in saw it.
struct VibrationCall {
  int milliseconds = 0;
  double time = 0.0;  // the engine's real seconds since start
};

// The phone's vibrator. This machine has none: each call is written down and
// logged ("Vibrate: N ms"); tests read the calls back. The calls belong to the
// current engine: each new engine starts with none.
class Vibration {
 public:
  static constexpr int DefaultMilliseconds = 400;

  static void Vibrate(int milliseconds = DefaultMilliseconds);
  static const std::vector<VibrationCall>& Calls();
};

}  // namespace platform
