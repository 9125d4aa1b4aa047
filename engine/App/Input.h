#pragma once
#include <array>

#include "engine/Core/Math.h"

namespace engine {

enum class Key { Back, Space, Screenshot, Console, Count };

// Pointer and key state for the current frame. Drivers (the window, the
// headless driver) feed events; gameplay queries them. Positions are screen
// pixels with the origin at the top left.
namespace detail {
struct InputState {
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  bool held = false;
  Vec2 position{};
  std::array<bool, static_cast<int>(Key::Count)> keysDown{};
  std::array<bool, static_cast<int>(Key::Count)> keysUp{};
  std::array<bool, static_cast<int>(Key::Count)> keysHeld{};
};
}  // namespace detail

class Engine;

// The state lives in the current Engine (an idle one outside its life).
class Input {
 public:
  static bool GetMouseButtonDown() { return state->pressedThisFrame; }
  // Down at some moment of this frame: a press released within the same frame
  // (a quick click between two frames) still counts as a touch in it.
  static bool GetMouseButton() { return state->held || state->pressedThisFrame; }
  static bool GetMouseButtonUp() { return state->releasedThisFrame; }
  static Vec2 MousePosition() { return state->position; }
  static bool GetKeyDown(Key key) { return state->keysDown[static_cast<int>(key)]; }
  // Down at some moment of this frame, as GetMouseButton.
  static bool GetKey(Key key) { return state->keysHeld[static_cast<int>(key)] || state->keysDown[static_cast<int>(key)]; }
  // Released in this frame.
  static bool GetKeyUp(Key key) { return state->keysUp[static_cast<int>(key)]; }

  static void PointerDown(Vec2 screenPosition);
  static void PointerUp(Vec2 screenPosition);
  static void PointerMove(Vec2 screenPosition) { state->position = screenPosition; }
  static void KeyDown(Key key);
  static void KeyUp(Key key);
  // Clears the per-frame edges; the loop calls it at the end of each frame.
  static void EndFrame();

 private:
  friend class Engine;
  static void Bind(detail::InputState* owned) {
    idle = detail::InputState{};
    state = owned ? owned : &idle;
  }
  static inline detail::InputState idle{};
  static inline detail::InputState* state = &idle;
};

// The screen (window or off-screen surface) size in pixels.
namespace detail {
struct ScreenSize {
  int width = 1080;
  int height = 1920;
};
}  // namespace detail

class Screen {
 public:
  static int Width() { return size.width; }
  static int Height() { return size.height; }
  static void SetSize(int width, int height) { size = {width, height}; }

 private:
  static inline detail::ScreenSize size{};
};

}  // namespace engine
