/*
 * Runs a state machine whose states can play sprite frames. Enter is the one place that changes
 * current_: it restarts the clock, shows the first frame, runs the callbacks and then calls
 * Evaluate, which may call Enter again. One trigger or bool can therefore lead through several
 * states before the setter returns. Update advances the clock, follows a finished state's next,
 * and otherwise evaluates the transitions. States refer to each other by name, looked up when
 * needed.
 */
#include "engine/Render/Animator.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/Entity.h"

namespace engine {
namespace {

// Bounds chains of instant transitions (A enters B enters A ...).
constexpr int MaxChain = 16;

// Six frames at 12 fps last 0.5 seconds. AddState replaces a zero or negative fps, so the division
// has a positive divisor.
float LengthOf(const AnimatorState& state) {
  return state.frames.empty() ? state.duration : state.frames.size() / state.fps;
}

}  // namespace

void Animator::AddState(AnimatorState state) {
  // An empty current_ means that no state has been entered, so no state may have an empty name.
  if (state.name.empty()) {
    ReportProgrammerError("an animator state needs a name");
    return;
  }
  if (Find(state.name)) {
    ReportProgrammerError("animator state '" + state.name + "' is defined twice");
    return;
  }
  if (state.fps <= 0.f) state.fps = 12.f;
  states_.push_back(std::move(state));
}

void Animator::AddTransition(AnimatorTransition transition) { transitions_.push_back(std::move(transition)); }

void Animator::SetInitialState(std::string_view name) { initial_ = std::string(name); }

// The pointer refers into states_, so adding a state can invalidate it.
const AnimatorState* Animator::Find(std::string_view name) const {
  for (const auto& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
  // Setting a pending trigger again has no further effect: it is held once and used once.
  triggers_.emplace(name);
  Evaluate();
}

void Animator::ResetTrigger(std::string_view name) {
  if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

void Animator::SetBool(std::string_view name, bool value) {
  bools_[std::string(name)] = value;
  Evaluate();
}

// A bool that was never set reads as false, so a transition waiting for false can fire without any
// SetBool call.
bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::Play(std::string_view state) {
  if (!Find(state)) {
    ReportProgrammerError("animator has no state '" + std::string(state) + "'");
    return;
  }
  // Playing the current state again restarts its clock and runs its callbacks again.
  Enter(std::string(state));
}

float Animator::ClipLength(std::string_view name) const {
  const AnimatorState* state = Find(name);
  return state ? LengthOf(*state) : 0.f;
}

void Animator::OnStateEnter(std::string state, std::function<void()> callback) {
  enterCallbacks_[std::move(state)].push_back(std::move(callback));
}

void Animator::OnEnable() { EnterInitialState(); }
void Animator::Start() { EnterInitialState(); }

void Animator::EnterInitialState() {
  // Makes the second of the OnEnable and Start calls harmless, and lets a re-enabled animator keep
  // its state. With no states yet, OnEnable leaves the entry to Start.
  if (!current_.empty() || states_.empty()) return;
  const std::string& first = initial_.empty() ? states_.front().name : initial_;
  if (!Find(first)) {
    ReportProgrammerError("animator's initial state '" + first + "' does not exist");
    return;
  }
  Enter(first);
}

void Animator::Enter(const std::string& name) {
  current_ = name;
  stateTime_ = 0.f;
  // Frame indices are per state; without this reset, frame 0 of the new state would be skipped if
  // the old one was also showing frame 0.
  shownFrame_ = -1;
  ShowFrame();
  if (auto it = enterCallbacks_.find(name); it != enterCallbacks_.end()) {
    // A callback may add callbacks; iterate over a copy.
    auto callbacks = it->second;
    for (auto& callback : callbacks) {
      callback();
      // A callback may destroy this animator; the remaining callbacks and transitions are then
      // dropped.
      if (IsDestroyed()) return;
    }
  }
  Evaluate();
}

void Animator::Evaluate() {
  // evaluating_ is the depth of nested Enter calls made from here, so a chain stops after 16
  // entries, in the state it has reached.
  if (current_.empty() || evaluating_ >= MaxChain) {
    if (evaluating_ >= MaxChain) Log::Warning("animator transitions loop at state '" + current_ + "'");
    return;
  }
  for (const auto& t : transitions_) {
    if (t.from != "Any" && t.from != current_) continue;
    if (!t.trigger.empty()) {
      auto it = triggers_.find(t.trigger);
      if (it == triggers_.end()) continue;
      // Used up before Enter, so the nested Evaluate cannot fire on the same trigger again.
      triggers_.erase(it);
    } else if (!t.condition.empty()) {
      // Bools stay set, so without the check on the target an "Any" transition would re-enter its
      // own state at every evaluation and restart the clip. Triggers need no such check and may
      // restart the current state.
      if (GetBool(t.condition) != t.value || t.to == current_) continue;
    } else {
      continue;
    }
    if (!Find(t.to)) {
      ReportProgrammerError("animator transition to missing state '" + t.to + "'");
      return;
    }
    ++evaluating_;
    Enter(t.to);
    --evaluating_;
    // The nested Evaluate has already examined the transitions for the new state.
    return;
  }
}

void Animator::ShowFrame() {
  const AnimatorState* state = Find(current_);
  if (!state || state->frames.empty()) return;
  int count = static_cast<int>(state->frames.size());
  // The small addition absorbs rounding in the summed time: a product of 2.99995 shows frame 3,
  // not 2.
  int frame = static_cast<int>(std::floor(stateTime_ * state->fps + 1e-4f));
  // With four frames, index 5 wraps to 1 in a loop and stays at 3 otherwise.
  frame = state->loop ? frame % count : std::min(frame, count - 1);
  if (frame == shownFrame_) return;
  shownFrame_ = frame;
  if (auto* renderer = GetEntity().GetComponent<SpriteRenderer>()) {
    renderer->SetSprite(state->frames[frame]);
  } else {
    ReportProgrammerError("animator on '" + GetEntity().Name() + "' has frames but no SpriteRenderer");
  }
}

void Animator::Update() {
  const AnimatorState* state = Find(current_);
  if (!state) return;
  stateTime_ += Time::DeltaTime();
  ShowFrame();
  float length = LengthOf(*state);
  // A looping clip with frames never ends by itself, while a frameless state with a positive
  // duration does even if loop is set. A length of zero waits for a transition.
  bool ends = !state->next.empty() && length > 0.f && !(state->loop && !state->frames.empty());
  if (ends && stateTime_ + 1e-4f >= length) {
    if (!Find(state->next)) {
      ReportProgrammerError("animator state '" + state->name + "' moves to missing state '" + state->next + "'");
      return;
    }
    Enter(state->next);
    // Enter has already evaluated the transitions, and state no longer describes the current one.
    return;
  }
  Evaluate();
}

void Animator::LoadFields(const nlohmann::json& fields) {
  for (const auto& s : fields.value("states", nlohmann::json::array())) {
    AnimatorState state;
    state.name = s.at("name").get<std::string>();
    state.frames = s.value("frames", std::vector<std::string>{});
    state.fps = s.value("fps", state.fps);
    state.loop = s.value("loop", state.loop);
    state.duration = s.value("duration", state.duration);
    state.next = s.value("next", state.next);
    // Checked here because AddState would only report the duplicate, while bad data should fail
    // the load.
    if (Find(state.name)) throw std::runtime_error("animator state '" + state.name + "' is defined twice");
    AddState(std::move(state));
  }
  for (const auto& t : fields.value("transitions", nlohmann::json::array())) {
    AnimatorTransition transition;
    transition.from = t.value("from", transition.from);
    transition.to = t.at("to").get<std::string>();
    transition.trigger = t.value("trigger", std::string());
    transition.condition = t.value("bool", std::string());
    transition.value = t.value("value", true);
    // Equal emptiness means both or neither were given; exactly one is required.
    if (transition.trigger.empty() == transition.condition.empty()) {
      throw std::runtime_error("an animator transition needs either a trigger or a bool");
    }
    AddTransition(std::move(transition));
  }
  if (fields.contains("initial")) SetInitialState(fields["initial"].get<std::string>());
  // Runs after all states are added, and also covers transitions added earlier in code.
  for (const auto& t : transitions_) {
    if (!Find(t.to)) throw std::runtime_error("animator transition to unknown state '" + t.to + "'");
    if (t.from != "Any" && !Find(t.from)) throw std::runtime_error("animator transition from unknown state '" + t.from + "'");
  }
}

}  // namespace engine
