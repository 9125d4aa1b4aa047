/*
 * Builds the concrete tweens and hands them to the running TweenSystem. Each public function wraps
 * its target in a LerpTween, RotateTween or ShakeTween, and Launch adds it and returns the handle.
 * TweenState then calls Begin once, after the delay, to capture the start, and Apply for each step
 * with the eased progress. The tweens refer to transforms without owning them and rely on the life
 * token given at creation, which TweenState checks before Begin and Apply.
 */
#include "engine/Tweens/Tweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Tweens/TweenState.h"

namespace engine::Tweens {
namespace {

// Tweens a value read by `Get` and written by `Set` from its start to `to`;
// progress past 1 (overshooting eases, incremental loops) extrapolates.
template <class T, class Get, class Set>
class LerpTween final : public detail::TweenState {
 public:
  LerpTween(const TweenDef& def, const LifeToken& target, Get get, Set set, T to)
      : TweenState(def, target), get_(std::move(get)), set_(std::move(set)), to_(to) {}
  // For a start value given by the caller. `get_` is default-constructed and stays uncalled,
  // because `fixedFrom_` makes Begin skip it; a Get used here must therefore be
  // default-constructible.
  LerpTween(const TweenDef& def, const LifeToken& target, T from, Set set, T to)
      : TweenState(def, target), get_(), set_(std::move(set)), from_(from), to_(to), fixedFrom_(true) {}

 protected:
  // Reading here, and not in the constructor, picks up changes made to the value during the delay.
  void Begin() override {
    if (!fixedFrom_) from_ = get_();
  }
  void Apply(float progress) override { set_(Lerp(from_, to_, progress)); }

 private:
  Get get_;
  Set set_;
  T from_{};
  T to_{};
  bool fixedFrom_ = false;
};

// Turns the local rotation to an angle, either directly or by the shorter way round.
class RotateTween final : public detail::TweenState {
 public:
  RotateTween(const TweenDef& def, Transform& transform, float to, RotateMode mode)
      : TweenState(def, transform.GetEntity().Life()), transform_(transform), target_(to), mode_(mode) {}

 protected:
  void Begin() override {
    from_ = transform_.LocalRotation();
    // Needs `from_`, so the end is settled only at the start. From 350 to a target of 10 the
    // difference is -340; wrapped to 20, it makes `to_` 370 and the turn 20 degrees forwards.
    // Other modes go straight to 10, turning back through 340.
    to_ = mode_ == RotateMode::Shortest ? from_ + WrapDegrees(target_ - from_) : target_;
  }
  void Apply(float progress) override { transform_.SetLocalRotation(Lerp(from_, to_, progress)); }

 private:
  Transform& transform_;
  float target_;
  RotateMode mode_;
  float from_ = 0.f;
  float to_ = 0.f;
};

// Deterministic across platforms, unlike the standard distributions.
class SplitMix {
 public:
  explicit SplitMix(std::uint32_t seed) : state_(seed) {}
  // Uniform in [0, 1).
  float Next() {
    // Unsigned arithmetic wraps on overflow by definition, so one seed yields the same sequence
    // everywhere.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly. The largest result is (2^24 - 1) / 2^24,
    // so rounding cannot produce 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
  }
  float Range(float low, float high) { return low + (high - low) * Next(); }

 private:
  std::uint64_t state_;
};

// Zig-zags through offsets that shrink to nothing, on the local position.
class ShakeTween final : public detail::TweenState {
 public:
  ShakeTween(const TweenDef& timing, Transform& transform, const ShakeDef& shake)
      : TweenState(timing, transform.GetEntity().Life()), transform_(transform), shake_(shake) {}

 protected:
  void Begin() override {
    origin_ = transform_.LocalPosition();
    // At least two segments, so that `segments - 1` below is not zero and there is at least one
    // point away from the origin.
    const int segments = std::max(2, static_cast<int>(std::lround(shake_.vibrato * shake_.duration)));
    const float spread = std::clamp(shake_.randomness, 0.f, 180.f);
    SplitMix random(shake_.seed);
    // The path begins and ends with a zero offset, so the shake leaves from `origin_` and returns
    // to it.
    points_.assign(1, Vec2{});
    float angle = random.Range(0.f, 360.f);
    for (int i = 1; i < segments; ++i) {
      // Each point lies roughly opposite the last. A spread of 0 shakes along a single line; 180
      // allows any direction.
      if (i > 1) angle += 180.f + random.Range(-spread, spread);
      // Falls linearly from full strength. Five segments give factors 1, 0.75, 0.5 and 0.25, and
      // the closing zero point makes six points in all.
      const float amplitude = shake_.strength * static_cast<float>(segments - i) / static_cast<float>(segments - 1);
      points_.push_back(Vec2{amplitude, 0.f}.Rotated(angle));
    }
    points_.push_back(Vec2{});
  }
  void Apply(float progress) override {
    const float along = std::clamp(progress, 0.f, 1.f) * static_cast<float>(points_.size() - 1);
    // At progress 1 with six points, `along` is 5; capping the index at 4 keeps `index + 1` inside
    // the list and yields the last point with a fraction of 1. Progress 0.5 gives 2.5, halfway
    // between points 2 and 3.
    const auto index = std::min(static_cast<std::size_t>(along), points_.size() - 2);
    const Vec2 offset = Lerp(points_[index], points_[index + 1], along - static_cast<float>(index));
    // Written from the stored origin, not added to the current position, so offsets do not pile
    // up; it also overwrites other changes to the local position while the shake runs.
    transform_.SetLocalPosition(origin_ + offset);
  }

 private:
  Transform& transform_;
  ShakeDef shake_;
  Vec2 origin_{};
  std::vector<Vec2> points_;
};

// Without a system the tween is dropped before it starts: no callback runs, and the empty handle
// reports inactive.
TweenHandle Launch(std::shared_ptr<detail::TweenState> tween) {
  auto* system = TweenSystem::Current();
  if (!system) {
    ReportProgrammerError("a tween was created but the Engine has no TweenSystem");
    return {};
  }
  return system->Add(std::move(tween));
}

template <class T, class Get, class Set>
TweenHandle LaunchLerp(const TweenDef& def, const LifeToken& target, Get get, Set set, T to) {
  return Launch(std::make_shared<LerpTween<T, Get, Set>>(def, target, std::move(get), std::move(set), to));
}

}  // namespace

TweenHandle Move(Transform& transform, Vec2 to, const TweenDef& def) {
  // The lambdas outlive this call, so they capture a pointer to the transform and not the
  // reference parameter.
  Transform* t = &transform;
  return LaunchLerp(
      def, transform.GetEntity().Life(), [t] { return t->Position(); }, [t](Vec2 p) { t->SetPosition(p); }, to);
}

TweenHandle MoveLocal(Transform& transform, Vec2 to, const TweenDef& def) {
  Transform* t = &transform;
  return LaunchLerp(
      def, transform.GetEntity().Life(), [t] { return t->LocalPosition(); },
      [t](Vec2 p) { t->SetLocalPosition(p); }, to);
}

TweenHandle MoveLocal(Transform& transform, Axis axis, float to, const TweenDef& def) {
  Transform* t = &transform;
  if (axis == Axis::X) {
    return LaunchLerp(
        def, transform.GetEntity().Life(), [t] { return t->LocalPosition().x; },
        [t](float x) { t->SetLocalPosition({x, t->LocalPosition().y}); }, to);
  }
  return LaunchLerp(
      def, transform.GetEntity().Life(), [t] { return t->LocalPosition().y; },
      [t](float y) { t->SetLocalPosition({t->LocalPosition().x, y}); }, to);
}

TweenHandle RotateLocal(Transform& transform, float degrees, RotateMode mode, const TweenDef& def) {
  return Launch(std::make_shared<RotateTween>(def, transform, degrees, mode));
}

TweenHandle Scale(Transform& transform, Vec2 to, const TweenDef& def) {
  Transform* t = &transform;
  return LaunchLerp(
      def, transform.GetEntity().Life(), [t] { return t->LocalScale(); }, [t](Vec2 s) { t->SetLocalScale(s); },
      to);
}

TweenHandle Scale(Transform& transform, float to, const TweenDef& def) { return Scale(transform, Vec2{to, to}, def); }

TweenHandle ShakePosition(Transform& transform, const ShakeDef& def) {
  TweenDef timing;
  // The duration is used twice: here for the timing, and in ShakeTween::Begin for the number of
  // segments.
  timing.duration = def.duration;
  // Linear progress gives every segment the same time. Fields not set here keep their defaults, so
  // a shake has no delay and plays once.
  timing.ease = Ease::Linear;
  timing.clock = def.clock;
  return Launch(std::make_shared<ShakeTween>(timing, transform, def));
}

// `std::type_identity_t` keeps the getter and setter out of deduction: T comes from `to` alone,
// and lambdas convert to std::function.
template <TweenValue T>
TweenHandle To(const LifeToken& target, std::function<std::type_identity_t<T>()> get,
               std::function<void(std::type_identity_t<T>)> set, T to, const TweenDef& def) {
  // Calling an empty std::function throws, and that would surface only later, inside a Tick;
  // checking here reports it at the call that caused it.
  if (!get || !set) {
    ReportProgrammerError("a value tween needs both a getter and a setter");
    return {};
  }
  return LaunchLerp(def, target, std::move(get), std::move(set), to);
}

// The target is not set to `from` until the delay is over, as Apply does not run before then.
template <TweenValue T>
TweenHandle FromTo(const LifeToken& target, T from, std::function<void(std::type_identity_t<T>)> set, T to,
                   const TweenDef& def) {
  if (!set) {
    ReportProgrammerError("a value tween needs a setter");
    return {};
  }
  using Set = std::function<void(T)>;
  using Get = std::function<T()>;
  // Built directly because LaunchLerp takes a getter and not a start value. Get only has to name a
  // default-constructible type.
  return Launch(std::make_shared<LerpTween<T, Get, Set>>(def, target, from, std::move(set), to));
}

TweenHandle FadeAlpha(const LifeToken& target, std::function<Color()> get, std::function<void(Color)> set, float to,
                      const TweenDef& def) {
  if (!get || !set) {
    ReportProgrammerError("an alpha fade needs both a getter and a setter");
    return {};
  }
  return LaunchLerp(
      def, target, [get] { return get().a; }, [get, set](float a) { set(get().WithAlpha(a)); }, to);
}

void KillAll(const LifeToken& target, Completion completion) {
  if (auto* system = TweenSystem::Current()) system->KillAll(target, completion);
}

// The bodies of To and FromTo live in this source file, so other files can link only the
// instantiations listed here. A further value type needs a line for each of the two.
template TweenHandle To<float>(const LifeToken&, std::function<float()>, std::function<void(float)>, float,
                               const TweenDef&);
template TweenHandle To<Vec2>(const LifeToken&, std::function<Vec2()>, std::function<void(Vec2)>, Vec2,
                              const TweenDef&);
template TweenHandle To<Color>(const LifeToken&, std::function<Color()>, std::function<void(Color)>, Color,
                               const TweenDef&);
template TweenHandle FromTo<float>(const LifeToken&, float, std::function<void(float)>, float, const TweenDef&);
template TweenHandle FromTo<Vec2>(const LifeToken&, Vec2, std::function<void(Vec2)>, Vec2, const TweenDef&);
template TweenHandle FromTo<Color>(const LifeToken&, Color, std::function<void(Color)>, Color, const TweenDef&);

}  // namespace engine::Tweens
