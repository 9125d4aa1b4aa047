#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Scene/Component.h"

namespace engine {

// One named state. With `frames` it plays those sprites on the entity's
// SpriteRenderer at `fps`; when a clip that does not loop ends (or, without
// frames, after `duration` seconds when that is positive) it moves to `next`.
struct AnimatorState {
  std::string name;
  std::vector<std::string> frames{};
  float fps = 12.f;
  bool loop = false;
  float duration = 0.f;
  std::string next{};
};

// Moves from `from` ("Any" for every state) to `to` when `trigger` is set, or
// when the bool `condition` equals `value`. Earlier transitions win.
struct AnimatorTransition {
  std::string from = "Any";
  std::string to;
  std::string trigger{};
  std::string condition{};
  bool value = true;
};

// A small state machine per object. Triggers stay set until a transition uses
// them (or ResetTrigger); transitions are taken at once when a trigger or
// bool is set, when a state is entered, and in each Update. It enters its
// initial state when it is first enabled with states (a template's animator
// is in it by the time the scene-loaded notification runs), else when it starts.
class Animator : public Component {
 public:
  void AddState(AnimatorState state);
  void AddTransition(AnimatorTransition transition);
  // The state entered when the animator starts (the first state by default).
  void SetInitialState(std::string_view name);

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  // Enters a state directly; an unknown name is a programmer error.
  void Play(std::string_view state);
  // Empty until the animator has entered its first state.
  const std::string& CurrentState() const { return current_; }
  bool IsInState(std::string_view name) const { return current_ == name; }
  float StateTime() const { return stateTime_; }
  // Seconds the state's clip plays: its frames at its fps, else its duration;
  // 0 for a state without either, or one that does not exist.
  float ClipLength(std::string_view state) const;

  // Runs `callback` each time `state` is entered (gameplay starts tweens here).
  // The callbacks live as long as the animator.
  void OnStateEnter(std::string state, std::function<void()> callback);

  // {"initial": "Idle", "states": [{"name", "frames": [...], "fps", "loop", "duration", "next"}],
  //  "transitions": [{"from", "to", "trigger"} | {"from", "to", "bool", "value"}]}
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void EnterInitialState();
  const AnimatorState* Find(std::string_view name) const;
  void Enter(const std::string& name);
  void Evaluate();
  void ShowFrame();

  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::map<std::string, std::vector<std::function<void()>>, std::less<>> enterCallbacks_;
  std::set<std::string, std::less<>> triggers_;
  std::map<std::string, bool, std::less<>> bools_;
  std::string initial_;
  std::string current_;
  float stateTime_ = 0.f;
  int shownFrame_ = -1;
  int evaluating_ = 0;
};

}  // namespace engine
