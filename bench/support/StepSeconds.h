#pragma once
#include <chrono>

#include "engine/App/HeadlessDriver.h"

namespace bench {

// Wall-clock seconds the driver takes to step `frames` frames.
inline double SecondsOf(engine::HeadlessDriver& driver, int frames) {
  const auto start = std::chrono::steady_clock::now();
  driver.Step(frames);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
