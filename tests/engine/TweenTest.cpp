/*
 * Runs tweens on a headless engine and checks the values they write, when they end and which
 * callbacks fire. A typical test starts a tween on the fixture's entity or float, advances the
 * driver by a stretch of time, then compares with a value worked out from the ease. Tweens are
 * tied to an entity's life, so killing by entity or destroying it ends them. The fixture adds the
 * TweenSystem before a test body runs; the last test leaves it out and expects an inactive handle
 * and a log entry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"
#include "engine/Tweens/Tweens.h"

namespace engine {
namespace {

// 60 frames a second: half a second is 30 frames.
class TweenTest : public ::testing::Test {
 protected:
  // A float tween on `value`, owned by the test entity.
  TweenHandle ValueTween(float to, const TweenDef& def) {
    // The tween holds no copy of the field: both lambdas capture the fixture, so a test can change
    // `value` in between and see how the tween reacts. Passing the entity's life is what lets
    // KillAll(entity) reach a tween that touches no component.
    return Tweens::To(
        entity.Life(), [this] { return value; }, [this](float v) { value = v; }, to, def);
  }

  // Members initialise in declaration order, and each one here needs those above it: the system
  // lives in the driver's engine, and the entity must exist before its transform can be
  // referenced.
  HeadlessDriver driver;
  TweenSystem& system = driver.GetEngine().AddSystem<TweenSystem>();
  Entity& entity = World::Get().CreateEntity("Target");
  Transform& transform = entity.GetTransform();
  float value = 0.f;
};

// The parent maps local x to world x as 10 + 2 * local, so the entity starts at world (10, 0).
// Half way to (20, 4) is (15, 2), and the final world x of 20 is local (20 - 10) / 2 = 5.
TEST_F(TweenTest, MoveReachesAWorldPositionUnderAMovedParent) {
  Entity& parent = World::Get().CreateEntity("Parent");
  parent.GetTransform().SetLocalPosition({10.f, 0.f});
  parent.GetTransform().SetLocalScale({2.f, 2.f});
  // KeepLocal leaves the local position at zero, which puts the world start at the parent's 10 and
  // not at 0.
  entity.SetParent(&parent, Entity::Placement::KeepLocal);

  Tweens::Move(transform, {20.f, 4.f}, {.duration = 0.5f, .ease = Ease::Linear});
  driver.RunFor(0.25);
  EXPECT_NEAR(transform.Position().x, 15.f, 1e-3f);
  EXPECT_NEAR(transform.Position().y, 2.f, 1e-3f);
  driver.RunFor(0.25);
  EXPECT_NEAR(transform.Position().x, 20.f, 1e-4f);
  EXPECT_NEAR(transform.Position().y, 4.f, 1e-4f);
  EXPECT_NEAR(transform.LocalPosition().x, 5.f, 1e-4f);
}

TEST_F(TweenTest, OneAxisLocalMoveLeavesTheOtherAxisToOthers) {
  transform.SetLocalPosition({3.f, -2.f});
  auto handle = Tweens::MoveLocal(transform, Axis::Y, 0.f, {.duration = 0.1f});
  driver.Step(3);
  // Changes x in mid-tween and hands y back as it is. A tween that wrote the whole vector from its
  // own start would pull x back to 3.
  transform.SetLocalPosition({5.f, transform.LocalPosition().y});
  // The tween lasts six frames and three are done, so six more carry it past its end.
  driver.RunFor(0.1);
  EXPECT_FALSE(handle.IsActive());
  EXPECT_FLOAT_EQ(transform.LocalPosition().x, 5.f);
  EXPECT_NEAR(transform.LocalPosition().y, 0.f, 1e-5f);
}

TEST_F(TweenTest, ScaleGrowsWithItsEase) {
  transform.SetLocalScale({0.2f, 0.2f});
  Tweens::Scale(transform, 1.8f, {.duration = 0.5f, .ease = Ease::OutBounce});
  driver.RunFor(0.25);
  // OutBounce at half way is 0.765625.
  EXPECT_NEAR(transform.LocalScale().x, 0.2f + 1.6f * 0.765625f, 1e-3f);
  // The target is a single number, yet both axes must arrive at it.
  driver.RunFor(0.25);
  EXPECT_NEAR(transform.LocalScale().x, 1.8f, 1e-5f);
  EXPECT_NEAR(transform.LocalScale().y, 1.8f, 1e-5f);
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType loopType;
  Ease ease;
  // Times must rise, since the test runs the driver for the difference between neighbours, and
  // must lie before the end, since the tween has to be active at each one.
  std::vector<std::pair<double, float>> samples;  // value expected at each elapsed time
  float finalValue;
};

TEST_F(TweenTest, LoopsPlayTheirLegsInTurn) {
  // In the eased yoyo, 0.6 s is 0.1 s into the backward leg, a fifth of it. Mirrored, that is
  // OutQuad at 0.8, or 1 - 0.2 * 0.2 = 0.96; easing the way back afresh would give 0.64.
  // Incremental legs each start where the last one ended, so 1.25 s is half way from 2 to 3.
  const LoopCase cases[] = {
      {"yoyo", 3, LoopType::Yoyo, Ease::Linear, {{0.25, 0.5f}, {0.5, 1.f}, {0.75, 0.5f}, {1.0, 0.f}, {1.25, 0.5f}}, 1.f},
      // A backward leg plays the ease mirrored in time.
      {"yoyo eased", 2, LoopType::Yoyo, Ease::OutQuad, {{0.25, 0.75f}, {0.6, 0.96f}}, 0.f},
      {"restart", 2, LoopType::Restart, Ease::Linear, {{0.25, 0.5f}, {0.75, 0.5f}}, 1.f},
      {"incremental", 3, LoopType::Incremental, Ease::Linear, {{0.25, 0.5f}, {0.75, 1.5f}, {1.25, 2.5f}}, 3.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tween takes its start from `value`, and the case before may have left 1 or 3 there.
    value = 0.f;
    int completions = 0;
    auto handle = ValueTween(1.f, {.duration = 0.5f,
                                   .ease = c.ease,
                                   .loops = c.loops,
                                   .loopType = c.loopType,
                                   .onComplete = [&] { ++completions; }});
    double elapsed = 0.0;
    for (auto [at, expected] : c.samples) {
      driver.RunFor(at - elapsed);
      elapsed = at;
      EXPECT_NEAR(value, expected, 1e-3f) << "at " << at << " s";
      EXPECT_TRUE(handle.IsActive());
    }
    // The whole run lasts the duration times the loops. For the first case 1.5 - 1.25 leaves 0.25
    // s to play.
    driver.RunFor(0.5 * c.loops - elapsed);
    EXPECT_NEAR(value, c.finalValue, 1e-4f);
    EXPECT_FALSE(handle.IsActive());
    // Time past the end must neither write the value again nor report a second completion.
    driver.RunFor(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(value, c.finalValue, 1e-4f);
  }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  bool completed = false;
  auto handle = ValueTween(
      1.f, {.duration = 0.5f, .ease = Ease::Linear, .loops = -1, .onComplete = [&] { completed = true; }});
  // Twenty whole legs and half of the next. A value of 0.5 also shows that the default loop type
  // does not add the legs up, which would give 20.5.
  driver.RunFor(10.25);
  EXPECT_TRUE(handle.IsActive());
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartValueWhenItEnds) {
  int starts = 0;
  ValueTween(1.f, {.duration = 0.5f, .delay = 0.5f, .ease = Ease::Linear, .onStart = [&] { ++starts; }});
  driver.RunFor(0.25);
  EXPECT_EQ(starts, 0);
  EXPECT_FLOAT_EQ(value, 0.f);
  // Changed while the delay still runs. The start is read when the delay ends, so half way is 0.4
  // + 0.6 / 2 = 0.7; a start read at creation would give 0.5.
  value = 0.4f;
  driver.RunFor(0.25);
  EXPECT_EQ(starts, 1);
  driver.RunFor(0.25);
  EXPECT_NEAR(value, 0.7f, 1e-3f);
  driver.RunFor(0.25);
  EXPECT_NEAR(value, 1.f, 1e-5f);
  EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
  float real = 0.f;
  // This tween gets a variable of its own, so the two clocks can be compared side by side without
  // both tweens writing `value`.
  auto realHandle = Tweens::To(
      entity.Life(), [&] { return real; }, [&](float v) { real = v; }, 1.f,
      {.duration = 0.5f, .ease = Ease::Linear, .clock = Clock::Real});
  auto gameHandle = ValueTween(1.f, {.duration = 0.5f, .ease = Ease::Linear});
  Time::SetTimeScale(0.f);
  driver.RunFor(0.25);
  EXPECT_NEAR(real, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(value, 0.f);
  driver.RunFor(0.25);
  EXPECT_FALSE(realHandle.IsActive());
  EXPECT_TRUE(gameHandle.IsActive());
  EXPECT_FLOAT_EQ(value, 0.f);
  // The game tween has not advanced at all, so it still needs its full half second once the scale
  // is back.
  Time::SetTimeScale(1.f);
  driver.RunFor(0.5);
  EXPECT_NEAR(value, 1.f, 1e-5f);
}

TEST_F(TweenTest, KillEitherStopsInPlaceOrCompletes) {
  struct Case {
    const char* name;
    int loops;
    LoopType loopType;
    Completion completion;
    float expected;
    int completions;
  };
  // Each kill comes half way through the first leg. Skip leaves the 0.5 reached there. Complete
  // jumps to the end of all loops, not of the current leg: 0 for a yoyo of two legs, 3 for three
  // incremental ones.
  const Case cases[] = {
      {"skip", 1, LoopType::Restart, Completion::Skip, 0.5f, 0},
      {"complete", 1, LoopType::Restart, Completion::Complete, 1.f, 1},
      {"complete a yoyo that ends where it began", 2, LoopType::Yoyo, Completion::Complete, 0.f, 1},
      {"complete incremental loops", 3, LoopType::Incremental, Completion::Complete, 3.f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    value = 0.f;
    int completions = 0;
    auto handle = ValueTween(1.f, {.duration = 0.5f,
                                   .ease = Ease::Linear,
                                   .loops = c.loops,
                                   .loopType = c.loopType,
                                   .onComplete = [&] { ++completions; }});
    driver.RunFor(0.25);
    handle.Kill(c.completion);
    // Checked with no step in between: the kill has to take effect at once, including the jump to
    // the final value.
    EXPECT_FALSE(handle.IsActive());
    EXPECT_NEAR(value, c.expected, 1e-3f);
    // Long enough for the first three cases to have played out had they not been killed, so a late
    // write or callback would show.
    driver.RunFor(1.0);
    EXPECT_NEAR(value, c.expected, 1e-3f);
    EXPECT_EQ(completions, c.completions);
    handle.Kill(Completion::Complete);  // a second kill does nothing
    EXPECT_EQ(completions, c.completions);
  }
}

TEST_F(TweenTest, KillAllStopsOnlyTheTargetsTweensWithoutCompleting) {
  Entity& other = World::Get().CreateEntity("Other");
  int completions = 0;
  auto count = [&] { ++completions; };
  auto move = Tweens::MoveLocal(transform, Vec2{4.f, 0.f}, {.duration = 0.5f, .ease = Ease::Linear, .onComplete = count});
  auto spin = Tweens::RotateLocal(transform, 90.f, RotateMode::Shortest, {.duration = 0.5f, .onComplete = count});
  // Bound to the entity only through the life passed in ValueTween, with no transform involved, so
  // KillAll has to find it that way.
  auto fade = ValueTween(1.f, {.duration = 0.5f, .onComplete = count});
  // Still in its delay: killed before it ever started.
  auto later = Tweens::Scale(transform, 3.f, {.duration = 0.5f, .delay = 1.f, .onComplete = count});
  auto elsewhere = Tweens::MoveLocal(other.GetTransform(), Vec2{0.f, 8.f}, {.duration = 0.5f, .onComplete = count});

  driver.RunFor(0.25);
  Tweens::KillAll(entity);
  // Taken after the kill and compared for exact equality later, because not even a tiny further
  // write is allowed. The x of 2 is half of the linear move to 4.
  const Vec2 stoppedAt = transform.LocalPosition();
  const float stoppedValue = value;
  for (auto* h : {&move, &spin, &fade, &later}) EXPECT_FALSE(h->IsActive());
  EXPECT_TRUE(elsewhere.IsActive());

  // Brings the total to 1.75 s, beyond the delayed scale's 1 s wait plus 0.5 s run. An unchanged
  // scale therefore shows that it was removed and not just postponed.
  driver.RunFor(1.5);
  EXPECT_EQ(transform.LocalPosition(), stoppedAt);
  EXPECT_NEAR(stoppedAt.x, 2.f, 1e-3f);
  EXPECT_EQ(value, stoppedValue);
  EXPECT_EQ(transform.LocalScale(), (Vec2{1.f, 1.f}));
  EXPECT_EQ(completions, 1);  // only the other entity's tween
  EXPECT_NEAR(other.GetTransform().LocalPosition().y, 8.f, 1e-5f);
}

TEST_F(TweenTest, RotationTakesTheShortestWayOrTheFullTurns) {
  struct Case {
    float from;
    float to;
    RotateMode mode;
    float turn;  // the change in local rotation from start to end
  };
  // Shortest brings the difference into half a turn either way: 10 - 350 = -340 becomes +20, and 0
  // - 725 becomes -5 after two full turns are taken off. FullTurns uses the plain difference, so
  // 350 to 10 goes back by 340.
  const Case cases[] = {
      {350.f, 10.f, RotateMode::Shortest, 20.f},
      {10.f, 350.f, RotateMode::Shortest, -20.f},
      {-170.f, 170.f, RotateMode::Shortest, -20.f},
      {725.f, 0.f, RotateMode::Shortest, -5.f},
      {0.f, 720.f, RotateMode::FullTurns, 720.f},
      {350.f, 10.f, RotateMode::FullTurns, -340.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    transform.SetLocalRotation(c.from);
    Tweens::RotateLocal(transform, c.to, c.mode, {.duration = 0.5f, .ease = Ease::Linear});
    driver.RunFor(0.25);
    // Rotation is not wrapped while it turns: from 350 the shortest way to 10 passes 360 here and
    // ends at 370.
    EXPECT_NEAR(transform.LocalRotation(), c.from + c.turn / 2.f, 1e-2f);
    driver.RunFor(0.25);
    EXPECT_NEAR(transform.LocalRotation(), c.from + c.turn, 1e-3f);
  }
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  Entity& owner = World::Get().CreateEntity("Owner");
  // Counts setter calls. The lambda holds its own shared pointer, so the counter stays valid
  // however long the tween keeps the setter.
  auto tracked = std::make_shared<int>(0);
  bool completed = false;
  auto moved = Tweens::MoveLocal(owner.GetTransform(), Vec2{9.f, 9.f},
                                 {.duration = 0.5f, .onComplete = [&] { completed = true; }});
  auto valued = Tweens::FromTo(
      owner.Life(), 0.f, [tracked](float) { ++*tracked; }, 1.f, {.duration = 0.5f, .onComplete = [&] {
        completed = true;
      }});
  driver.RunFor(0.25);
  const int setsBefore = *tracked;
  World::Get().Destroy(owner);
  // Both handles must report the end right after Destroy, before another frame has run.
  EXPECT_FALSE(moved.IsActive());
  EXPECT_FALSE(valued.IsActive());
  // Advancing past the owner's freeing must not touch it.
  driver.RunFor(0.5);
  EXPECT_EQ(*tracked, setsBefore);
  EXPECT_FALSE(completed);
  EXPECT_EQ(system.ActiveCount(), 0u);
}

// Both parameters are taken by value because they are copied into the coroutine's frame.
// References could dangle, as the caller goes on while the coroutine is suspended.
Task<void> AwaitTween(TweenHandle handle, std::shared_ptr<int> resumedAtFrame) {
  co_await handle.AwaitCompletion();
  *resumedAtFrame = static_cast<int>(Time::FrameCount());
}

TEST_F(TweenTest, AwaitingResumesHoweverTheTweenEnds) {
  enum class End { Completes, Killed, TargetDestroyed };
  for (End end : {End::Completes, End::Killed, End::TargetDestroyed}) {
    SCOPED_TRACE(static_cast<int>(end));
    // Every round needs a fresh entity, since one of the endings destroys it.
    Entity& owner = World::Get().CreateEntity("Awaited");
    auto handle = Tweens::MoveLocal(owner.GetTransform(), Vec2{1.f, 0.f}, {.duration = 0.5f});
    auto resumedAt = std::make_shared<int>(-1);
    AwaitTween(handle, resumedAt).Forget();
    driver.RunFor(0.25);
    EXPECT_EQ(*resumedAt, -1);
    if (end == End::Killed) handle.Kill();
    if (end == End::TargetDestroyed) World::Get().Destroy(owner);
    // Half of the 0.5 s is left, which is 15 frames for a tween that runs out by itself. Killing
    // or destroying ends it in the current frame. The check below allows one frame more for the
    // coroutine to resume.
    const auto endedBy = static_cast<int>(Time::FrameCount()) + (end == End::Completes ? 15 : 0);
    driver.RunFor(0.5);
    EXPECT_GT(*resumedAt, 0);
    EXPECT_LE(*resumedAt, endedBy + 1);
  }
  // A tween that has already ended, or an empty handle, does not suspend at all.
  auto resumedAt = std::make_shared<int>(-1);
  // No step follows before the check, so the coroutine must start inside this call and run through
  // to its last line.
  AwaitTween(TweenHandle{}, resumedAt).Forget();
  EXPECT_NE(*resumedAt, -1);
}

TEST_F(TweenTest, ACompletionChainRunsUntilTheTargetsTweensAreKilled) {
  // A turning wheel: each step starts the next from its completion.
  const Curve curve = Curve::FromJson(nlohmann::json::parse("[[0, 0, 0, 0], [1, 1, 0, 0]]"));
  int steps = 0;
  // The lambda captures `step` by reference so that it can pass itself on. When it runs, the
  // assignment is done, and the definition receives a usable copy as its callback.
  std::function<void()> step = [&] {
    ++steps;
    // The target lies 120 degrees on from the current angle. That is under half a turn, so
    // Shortest keeps the wheel going forward; 240 would send it 120 backward.
    float z = WrapDegrees(transform.LocalRotation());
    Tweens::RotateLocal(transform, z + 120.f, RotateMode::Shortest,
                        {.duration = 0.2f, .curve = curve, .onComplete = step});
  };
  step();
  driver.RunFor(0.1);
  // The curve is a smooth step: half way in time is half way in angle.
  EXPECT_NEAR(transform.LocalRotation(), 60.f, 0.5f);
  driver.RunFor(1.0);
  // In 1.1 s there is room for five turns of 0.2 s, and the first call came before any turn, so
  // six calls are due. The lower bound leaves room for frames lost between turns.
  EXPECT_GE(steps, 5);
  Tweens::KillAll(entity);
  const int stepsAtKill = steps;
  const float angle = transform.LocalRotation();
  driver.RunFor(1.0);
  EXPECT_EQ(steps, stepsAtKill);
  EXPECT_EQ(transform.LocalRotation(), angle);
  EXPECT_EQ(system.ActiveCount(), 0u);
}

TEST_F(TweenTest, ACurveIsSpreadOverTheTweensDuration) {
  // Keys span two time units, the tween half a second: a quarter second is curve time 1.
  TweenDef def{.duration = 0.5f, .curve = Curve({{0.f, 0.f, 0.f, 0.f}, {1.f, 0.8f, 0.f, 0.f}, {2.f, 1.f, 0.f, 0.f}})};
  // The middle key gives 0.8, so the value is 8 on the way from 0 to 10. Reading the curve at 0.5,
  // without spreading it, would land half way up its first segment and give about 4.
  ValueTween(10.f, def);
  driver.RunFor(0.25);
  EXPECT_NEAR(value, 8.f, 1e-2f);
}

TEST_F(TweenTest, PauseHoldsTheTweenWherePlayResumesIt) {
  auto handle = ValueTween(1.f, {.duration = 0.5f, .ease = Ease::Linear});
  driver.RunFor(0.25);
  handle.Pause();
  EXPECT_TRUE(handle.IsPaused());
  // Twice the tween's whole length passes. A paused tween stays active, and this time must not
  // count towards its end: after Play it needs just the 0.25 s that were left.
  driver.RunFor(1.0);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  EXPECT_TRUE(handle.IsActive());
  handle.Play();
  driver.RunFor(0.25);
  EXPECT_NEAR(value, 1.f, 1e-5f);
  EXPECT_FALSE(handle.IsActive());
}

TEST_F(TweenTest, ZeroDurationLandsOnTheEndInTheFirstFrame) {
  bool completed = false;
  ValueTween(3.f, {.duration = 0.f, .onComplete = [&] { completed = true; }});
  // This one step must both write the end value and report completion; there is no separate frame
  // for finishing.
  driver.Step();
  EXPECT_FLOAT_EQ(value, 3.f);
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, FadeAlphaLeavesTheColourToOthers) {
  Color color{1.f, 0.f, 0.f, 1.f};
  Tweens::FadeAlpha(
      entity.Life(), [&] { return color; }, [&](Color c) { color = c; }, 0.f,
      {.duration = 0.5f, .ease = Ease::Linear});
  driver.RunFor(0.25);
  // Green changes in mid-fade. The tween has to read the current colour and replace just its
  // alpha; writing back a colour remembered from the start would reset green to 0.
  color.g = 1.f;
  driver.RunFor(0.25);
  EXPECT_EQ(color, (Color{1.f, 1.f, 0.f, 0.f}));
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenOrThrow) {
  TweenHandle self;
  int updates = 0;
  // The callback reaches the handle by reference, because the handle is assigned only when
  // ValueTween returns. By the third update it refers to this tween.
  self = ValueTween(1.f, {.duration = 0.5f, .onUpdate = [&] {
                            if (++updates == 3) self.Kill();
                          }});
  Log::Clear();
  auto thrower = ValueTween(1.f, {.duration = 0.1f, .onStart = [] { throw std::runtime_error("boom"); }});
  Entity& other = World::Get().CreateEntity("Other");
  // Created after the throwing tween, so it shows that an exception in one callback does not keep
  // the system from advancing other tweens.
  auto bystander = Tweens::MoveLocal(other.GetTransform(), Vec2{2.f, 0.f}, {.duration = 0.5f});
  driver.RunFor(0.5);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(self.IsActive());
  EXPECT_TRUE(Log::Contains("boom"));
  EXPECT_NEAR(other.GetTransform().LocalPosition().x, 2.f, 1e-5f);
  EXPECT_FALSE(bystander.IsActive());
}

TEST_F(TweenTest, ShakeIsRepeatableFadesOutAndReturnsToTheOrigin) {
  const Vec2 origin{1.f, -3.f};
  // Plays one whole shake from the same origin and returns the offset after each frame. The loop
  // ends only when the tween does.
  auto record = [&](std::uint32_t seed) {
    transform.SetLocalPosition(origin);
    auto handle = Tweens::ShakePosition(transform, {.duration = 0.5f, .strength = 2.f, .vibrato = 20, .seed = seed});
    std::vector<Vec2> offsets;
    while (handle.IsActive()) {
      driver.Step();
      offsets.push_back(transform.LocalPosition() - origin);
    }
    return offsets;
  };
  const auto first = record(7);
  // Half a second gives one offset for each of 30 frames. This is an ASSERT because the early and
  // late windows below rely on that length.
  ASSERT_EQ(first.size(), 30u);
  EXPECT_EQ(transform.LocalPosition(), origin);
  EXPECT_EQ(record(7), first);
  EXPECT_NE(record(8), first);

  // Compares the largest offset of the first 8 frames with that of the last 8, frames 22 to 29.
  // Peaks are used because a single frame may lie near the origin at any strength.
  float early = 0.f, late = 0.f;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const float distance = first[i].Length();
    EXPECT_LE(distance, 2.f + 1e-4f);
    if (i < 8) early = std::max(early, distance);
    if (i >= 22) late = std::max(late, distance);
  }
  EXPECT_GT(early, 1.f);
  EXPECT_LT(late, early / 2.f);
}

TEST(TweenWithoutSystemTest, NothingRunsAndTheMistakeIsLogged) {
#ifdef WOODSPIN_DEBUG_ASSERTS
  GTEST_SKIP() << "debug builds assert on this programmer error";
#endif
  // Uses a bare driver and not the fixture, whose member initialiser would add the TweenSystem
  // that has to be absent here.
  HeadlessDriver driver;
  Entity& entity = World::Get().CreateEntity("Target");
  Log::Clear();
  auto handle = Tweens::MoveLocal(entity.GetTransform(), Vec2{1.f, 1.f});
  EXPECT_FALSE(handle.IsActive());
  EXPECT_TRUE(Log::Contains("no TweenSystem"));
  driver.RunFor(1.5);
  EXPECT_EQ(entity.GetTransform().LocalPosition(), Vec2{});
}

}  // namespace
}  // namespace engine
