#pragma once
#include <map>
#include <string>

#include "engine/Scene/Component.h"

namespace game {

// What an animator's states look like when they are fades: on entering a
// listed state it fades the object's canvas group (or, without one, its
// image or label) to that state's alpha over `duration` seconds of game
// time. The engine's animator plays sprite frames; this plays the fades of
// the fader and the template toast.
class AnimatorFade : public engine::Component {
 public:
  std::map<std::string, float> alphas;  // state name -> alpha
  float duration = 0.25f;

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  void FadeTo(float alpha);
};

}  // namespace game
