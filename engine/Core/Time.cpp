#include "engine/Core/Time.h"

namespace engine {

void Time::Advance(float unscaledSeconds) {
  // A long stall (debugger, background) must not become one giant game step.
  float step = unscaledSeconds > state->maximumDeltaTime ? state->maximumDeltaTime : unscaledSeconds;
  if (step < 0.f) step = 0.f;
  state->unscaledDeltaTime = step;
  state->deltaTime = step * state->timeScale;
  state->unscaledTime += step;
  state->time += state->deltaTime;
  ++state->frameCount;
}

void Time::Bind(detail::TimeState* owned) {
  idle = detail::TimeState{};
  state = owned ? owned : &idle;
}

}  // namespace engine
