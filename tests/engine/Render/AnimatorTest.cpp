/*
 * Drives an Animator through a JSON state machine, or one built in code, and checks the state,
 * sprite and callbacks that result. Triggers and bools are expected to take effect inside the
 * setter call, while clips and timed states advance with the driver's steps. The JSON machine is
 * shared by the table test and the clip length test; the other tests bring their own small
 * machines.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Render/Animator.h"
#include "tests/engine/Render/RenderFixture.h"
#include "engine/Scene/Templates.h"

namespace engine::testing {
namespace {

using AnimatorTest = RenderTest;

// Idle; Hit plays three frames at 10 fps and returns to Idle; a "show" bool
// moves between Hidden and Shown; "Open" is only taken from Hidden.
constexpr const char* Machine = R"({
  "type": "Animator", "initial": "Hidden",
  "states": [
    {"name": "Idle", "frames": ["idle"]},
    {"name": "Hit", "frames": ["hit0", "hit1", "hit2"], "fps": 10, "next": "Idle"},
    {"name": "Hidden"},
    {"name": "Shown"},
    {"name": "Opening", "duration": 0.25, "next": "Shown"}
  ],
  "transitions": [
    {"from": "Any", "trigger": "Hit", "to": "Hit"},
    {"from": "Hidden", "trigger": "Open", "to": "Opening"},
    {"from": "Hidden", "bool": "show", "value": true, "to": "Shown"},
    {"from": "Shown", "bool": "show", "value": false, "to": "Hidden"}
  ]})";

TEST_F(AnimatorTest, TriggerTable) {
  for (const char* name : {"idle", "hit0", "hit1", "hit2"}) SolidSprite(name, Red);
  auto& e = World::Get().CreateEntity("Knife");
  auto& sprite = e.AddComponent<SpriteRenderer>();
  auto& animator = e.AddComponent<Animator>();
  animator.LoadFields(nlohmann::json::parse(Machine));
  int hits = 0;
  // Counts entries rather than changes of state, so firing Hit while already in Hit raises it from
  // 1 to 2.
  animator.OnStateEnter("Hit", [&] { ++hits; });

  enum class Do { Step, Trigger, Bool, Reset };
  struct Row {
    Do action;
    const char* arg;
    int frames;  // for Step; 1/0 for Bool
    const char* state;
    const char* frame;  // sprite shown, or "" for unchanged
    int hitCount;
  };
  // One animator runs through all rows, so each row starts from the state, pending triggers and
  // bools left by those before it, and inserting or reordering rows changes later expectations.
  // Steps are 1/60 s: Opening's 0.25 s ends on the 15th, and 6 steps make one 10 fps frame.
  const Row rows[] = {
      {Do::Step, "", 1, "Hidden", "", 0},
      {Do::Bool, "show", 1, "Shown", "", 0},
      {Do::Bool, "show", 1, "Shown", "", 0},          // unchanged value, no re-entry
      {Do::Trigger, "Open", 0, "Shown", "", 0},       // no transition from Shown: stays pending
      {Do::Bool, "show", 0, "Opening", "", 0},        // Hidden takes the pending "Open" at once
      {Do::Step, "", 14, "Opening", "", 0},
      {Do::Step, "", 1, "Hidden", "", 0},             // 0.25 s later Shown, where show=false leads on
      {Do::Trigger, "Hit", 0, "Hit", "hit0", 1},
      {Do::Step, "", 6, "Hit", "hit1", 1},            // 0.1 s per frame
      {Do::Trigger, "Hit", 0, "Hit", "hit0", 2},      // a trigger restarts the clip
      {Do::Step, "", 12, "Hit", "hit2", 2},
      {Do::Step, "", 6, "Idle", "idle", 2},           // the clip ends: next state
      {Do::Trigger, "Open", 0, "Idle", "idle", 2},
      {Do::Reset, "Open", 0, "Idle", "idle", 2},
      {Do::Bool, "show", 1, "Idle", "idle", 2},
  };
  int row = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << row++ << " " << r.arg);
    switch (r.action) {
      case Do::Step: driver_->Step(r.frames); break;
      case Do::Trigger: animator.SetTrigger(r.arg); break;
      case Do::Bool: animator.SetBool(r.arg, r.frames != 0); break;
      case Do::Reset: animator.ResetTrigger(r.arg); break;
    }
    EXPECT_EQ(animator.CurrentState(), r.state);
    // Hidden, Shown and Opening have no frames, so their rows leave the name empty and the sprite
    // goes unchecked.
    if (*r.frame) {
      EXPECT_EQ(sprite.SpriteName(), r.frame);
    }
    EXPECT_EQ(hits, r.hitCount);
  }
}

TEST_F(AnimatorTest, ClipLengthIsFramesOverFpsOrTheDuration) {
  auto& animator = World::Get().CreateEntity("Clips").AddComponent<Animator>();
  animator.LoadFields(nlohmann::json::parse(Machine));
  // Hit has 3 frames at 10 fps, hence 0.3 s. Hidden has neither frames nor a duration and Missing
  // is no state at all; both give 0 instead of an error.
  const std::pair<const char*, float> cases[] = {{"Hit", 0.3f}, {"Opening", 0.25f}, {"Hidden", 0.f}, {"Missing", 0.f}};
  for (auto [state, length] : cases) EXPECT_FLOAT_EQ(animator.ClipLength(state), length) << state;
}

TEST_F(AnimatorTest, BadMachinesAreClearErrors) {
  // In order: an unknown target, an unknown source, a transition with neither source nor
  // condition, a duplicate state name, and a state without a name.
  const char* cases[] = {
      R"({"states":[{"name":"A"}],"transitions":[{"from":"A","to":"B","trigger":"t"}]})",
      R"({"states":[{"name":"A"}],"transitions":[{"from":"C","to":"A","trigger":"t"}]})",
      R"({"states":[{"name":"A"}],"transitions":[{"to":"A"}]})",
      R"({"states":[{"name":"A"},{"name":"A"}]})",
      R"({"states":[{"frames":["x"]}]})",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    auto& e = World::Get().CreateEntity("E");
    // Any exception passes, including one from the JSON parser, so a new case must be well-formed
    // JSON to exercise the machine's own checks.
    EXPECT_ANY_THROW(e.AddComponent<Animator>().LoadFields(nlohmann::json::parse(c)));
  }
}

// The enter callback runs inside SetTrigger and destroys the animator's own entity, so SetTrigger
// must cope with that before it returns. The entity is still readable right afterwards, and the
// last step checks that the following frame copes with the destroyed object.
TEST_F(AnimatorTest, CallbackCanDestroyTheObjectMidTransition) {
  auto& e = World::Get().CreateEntity("Popup");
  auto& animator = e.AddComponent<Animator>();
  animator.AddState({.name = "Closed"});
  animator.AddState({.name = "Gone"});
  animator.AddTransition({.from = "Closed", .to = "Gone", .trigger = "Close"});
  animator.OnStateEnter("Gone", [&] { World::Get().Destroy(e); });
  driver_->Step();
  animator.SetTrigger("Close");
  EXPECT_TRUE(e.IsDestroyed());
  driver_->Step();
}

}  // namespace
}  // namespace engine::testing
