/*
 * Drives an engine by fixed-length frames; Tap and PressBack send the press at once and leave the
 * release to Step.
 */
#include "engine/App/HeadlessDriver.h"

#include <cmath>

namespace engine {

HeadlessDriver::HeadlessDriver(HeadlessDef def) : def_(def), engine_(std::make_unique<Engine>()) {
  Screen::SetSize(def_.screenWidth, def_.screenHeight);
}

HeadlessDriver::~HeadlessDriver() = default;

void HeadlessDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    engine_->RunFrame(def_.frameSeconds);
    // Sent after the frame, so that one sees the press and the next one the release.
    if (releasePending_) {
      Input::PointerUp(tapPosition_);
      releasePending_ = false;
    }
    if (backReleasePending_) {
      Input::KeyUp(Key::Back);
      backReleasePending_ = false;
    }
  }
}

void HeadlessDriver::RunFor(double seconds) {
  // The small slack keeps a quotient such as 2.0000001 at 2 frames instead of 3.
  int frames = static_cast<int>(std::ceil(seconds / def_.frameSeconds - 1e-6));
  Step(frames);
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
  double elapsed = 0.0;
  // Checked before the first step, so a condition that already holds runs no frame.
  while (!condition()) {
    if (elapsed >= maxSeconds) return false;
    Step();
    elapsed += def_.frameSeconds;
  }
  return true;
}

void HeadlessDriver::Tap(Vec2 screenPosition) {
  tapPosition_ = screenPosition;
  Input::PointerDown(screenPosition);
  releasePending_ = true;
}

void HeadlessDriver::PressBack() {
  Input::KeyDown(Key::Back);
  backReleasePending_ = true;
}

}  // namespace engine
