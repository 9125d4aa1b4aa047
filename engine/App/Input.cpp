/*
 * Keeps held flags, which last until the release, beside press and release flags, which EndFrame
 * clears so that they show for one frame.
 */
#include "engine/App/Input.h"

namespace engine {

void Input::PointerDown(Vec2 screenPosition) {
  state->position = screenPosition;
  state->pressedThisFrame = true;
  state->held = true;
}

void Input::PointerUp(Vec2 screenPosition) {
  state->position = screenPosition;
  state->releasedThisFrame = true;
  state->held = false;
}

void Input::KeyDown(Key key) {
  auto i = static_cast<int>(key);
  // A repeated KeyDown while the key is held raises no second press.
  if (!state->keysHeld[i]) state->keysDown[i] = true;
  state->keysHeld[i] = true;
}

void Input::KeyUp(Key key) {
  auto i = static_cast<int>(key);
  if (state->keysHeld[i]) state->keysUp[i] = true;
  state->keysHeld[i] = false;
}

void Input::EndFrame() {
  state->pressedThisFrame = false;
  state->releasedThisFrame = false;
  state->keysDown.fill(false);
  state->keysUp.fill(false);
}

}  // namespace engine
