/*
 * Maps progress to eased progress by pure arithmetic, keeping no state. EaseValue splits the enum
 * value into a family and a variant, then calls In, Out or InOut with the family's In member; Out
 * and InOut derive their curves from In, apart from Back and Elastic in InOut.
 */
#include "engine/Tweens/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float BackOvershoot = 1.70158f;

// Four parabolas that meet at height 1. Since n equals d * d, the first reaches 1 at t = 1 / d,
// and the second starts there at 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The accelerating half of a family; Out and InOut are built from it so the
// three variants cannot drift apart.
float In(Ease family, float t) {
  switch (family) {
    case Ease::InSine: return 1.f - std::cos(t * Pi / 2.f);
    case Ease::InQuad: return t * t;
    case Ease::InCubic: return t * t * t;
    case Ease::InQuart: return t * t * t * t;
    case Ease::InQuint: return t * t * t * t * t;
    // The power alone would give 2^-10 at t = 0, so the start is pinned to exactly 0.
    case Ease::InExpo: return t <= 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f);
    case Ease::InCirc: return 1.f - std::sqrt(std::max(0.f, 1.f - t * t));
    case Ease::InBack: return (BackOvershoot + 1.f) * t * t * t - BackOvershoot * t * t;
    case Ease::InElastic:
      if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
      return -std::pow(2.f, 10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * (2.f * Pi / 3.f));
    case Ease::InBounce: return 1.f - OutBounce(1.f - t);
    default: return t;
  }
}

float Out(Ease inFamily, float t) { return 1.f - In(inFamily, 1.f - t); }

float InOut(Ease inFamily, float t) {
  // Back and Elastic keep their classic in-out shapes, which are not a mirrored In.
  if (inFamily == Ease::InBack) {
    constexpr float c = BackOvershoot * 1.525f;
    float u = 2.f * t;
    return t < 0.5f ? u * u * ((c + 1.f) * u - c) / 2.f
                    : ((u - 2.f) * (u - 2.f) * ((c + 1.f) * (u - 2.f) + c) + 2.f) / 2.f;
  }
  if (inFamily == Ease::InElastic) {
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    constexpr float c = 2.f * Pi / 4.5f;
    float s = std::sin((20.f * t - 11.125f) * c);
    return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * s) / 2.f : (std::pow(2.f, -20.f * t + 10.f) * s) / 2.f + 1.f;
  }
  // The halves meet at 0.5. For InQuad, t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
  return t < 0.5f ? In(inFamily, 2.f * t) / 2.f : 1.f - In(inFamily, 2.f - 2.f * t) / 2.f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  if (ease == Ease::Linear) return t;
  // Every family is laid out In, Out, InOut after Linear.
  const int index = static_cast<int>(ease) - 1;
  // Depends on the enum's order. OutQuad is 5, so index is 4, the remainder 1 selects Out, and 4 -
  // 1 + 1 = 4 is InQuad.
  const auto inFamily = static_cast<Ease>(index - index % 3 + 1);
  switch (index % 3) {
    case 0: return In(inFamily, t);
    case 1: return Out(inFamily, t);
    default: return InOut(inFamily, t);
  }
}

}  // namespace engine
