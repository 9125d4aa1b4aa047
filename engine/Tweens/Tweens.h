#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/Core/Math.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/Ref.h"
#include "engine/Scene/Transform.h"
#include "engine/Tweens/TweenSystem.h"

namespace engine {

enum class Axis { X, Y };

enum class RotateMode {
  Shortest,   // turns by at most 180 degrees: 350 to 10 goes +20
  FullTurns,  // the end angle is taken as it is: 0 to 720 makes two turns
};

// Options of a position shake; it starts and ends on the position it found.
struct ShakeDef {
  float duration = 1.f;
  float strength = 1.f;       // largest offset in world units, at the start; it falls to 0 at the end
  int vibrato = 10;           // direction changes per second
  float randomness = 90.f;    // degrees a new direction may stray from the reverse of the last; 180 is any
  std::uint32_t seed = 0;     // the same seed gives the same shake
  Clock clock = Clock::Game;
};

// Creating tweens. Each needs a TweenSystem in the running Engine and returns
// an inactive handle without one. Transform tweens belong to the transform's
// entity and stop silently when it is destroyed; the others belong to
// `target` (an entity's or component's LifeToken) in the same way. Start
// values are read when the delay is over.
namespace Tweens {

TweenHandle Move(Transform& transform, Vec2 to, const TweenDef& def = {});
TweenHandle MoveLocal(Transform& transform, Vec2 to, const TweenDef& def = {});
// Moves one local coordinate and leaves the other to whoever else moves it.
TweenHandle MoveLocal(Transform& transform, Axis axis, float to, const TweenDef& def = {});
// Turns the local z-rotation to `degrees`.
TweenHandle RotateLocal(Transform& transform, float degrees, RotateMode mode, const TweenDef& def = {});
TweenHandle Scale(Transform& transform, Vec2 to, const TweenDef& def = {});
TweenHandle Scale(Transform& transform, float to, const TweenDef& def = {});
TweenHandle ShakePosition(Transform& transform, const ShakeDef& def = {});

template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Color>;

// A value reached through a getter and setter: an alpha, a fill amount, a
// colour, an anchored position.
template <TweenValue T>
TweenHandle To(const LifeToken& target, std::function<std::type_identity_t<T>()> get,
               std::function<void(std::type_identity_t<T>)> set, T to, const TweenDef& def = {});
// The same from a fixed start value, for targets that cannot be read back.
template <TweenValue T>
TweenHandle FromTo(const LifeToken& target, T from, std::function<void(std::type_identity_t<T>)> set, T to,
                   const TweenDef& def = {});
// Fades the alpha of a colour property, leaving its red, green and blue to others.
TweenHandle FadeAlpha(const LifeToken& target, std::function<Color()> get, std::function<void(Color)> set, float to,
                      const TweenDef& def = {});

// Stops every tween of the target; with Completion::Skip nothing jumps to its
// end and no onComplete runs.
void KillAll(const LifeToken& target, Completion completion = Completion::Skip);
inline void KillAll(const Entity& entity, Completion completion = Completion::Skip) {
  KillAll(entity.Life(), completion);
}

}  // namespace Tweens
}  // namespace engine
