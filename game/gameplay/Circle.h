#pragma once
#include <string>
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Physics/Collider.h"
#include "engine/Scene/Component.h"
#include "engine/Tweens/Curve.h"
#include "engine/Tweens/TweenSystem.h"

namespace game {

class Apple;
class Knife;

// One step of a wheel's rotation chain.
struct RotationVariation {
  float time = 0.f;  // seconds, 0 to 2
  float z = 0.f;     // degrees turned, -180 to 180; positive is counter-clockwise
  engine::Curve curve = engine::Curve::Linear();
};

// One layout of apples and starting knives: rim angles on a normal wheel,
// marker names inside the template on a boss wheel.
struct LevelVariation {
  float applePosibility = 0.5f;
  std::vector<float> AppleAngles;
  std::vector<float> KnifeAngles;
  std::vector<std::string> ApplePosition;
  std::vector<std::string> KnifePosition;
};

// The wooden wheel of one stage: turns on its rotation chain, lays out one of
// its layouts, takes thrown knives and bursts when enough have stuck.
class Circle : public engine::Component {
 public:
  int totalKnife = 5;
  std::vector<RotationVariation> RandomRotation;
  std::vector<LevelVariation> RandomLevels;
  std::string hitParticle;  // effect template played where a knife sticks
  bool isBoss = false;
  std::string woodSprite;
  std::string WoodSplatParticle;  // effect template played at the burst
  std::vector<engine::Ref<Knife>> hitedKnife;
  int currentRoationIndex = 0;
  int currentLevelndex = 0;
  std::vector<engine::Ref<Apple>> bossApples;
  std::vector<engine::Ref<Knife>> bossKnifes;

  void OnSpinmark(Knife& k);
  void destroyMeAndAllKnives();
  // Makes a copy of an effect template at a world position and plays it; the
  // copy removes itself once its particles are gone.
  void playParticle(engine::Vec2 position, const std::string& particle);
  void RelaseAllKnife();
  bool IsBursting() const { return bursting_; }
  // The local rotation the chain will have reached after `seconds` more of
  // game time, for the bot player and tools; exact within a frame.
  float PredictRotation(float seconds) const;

  // {"totalKnife", "isBoss", "woodSprite", "hitParticle", "WoodSplatParticle",
  //  "RandomRotation": [{"time", "z", "curve"}],
  //  "RandomLevels": [{"applePosibility", "AppleAngles", "KnifeAngles", "ApplePosition", "KnifePosition"}]}
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Start() override;

 private:
  void ApplyRotation();
  void SpawnApple();
  void SpawnKnife();
  void setPosInCircle(engine::CircleCollider& circle, engine::Entity& obj, float angle,
                      float spaceBetweenCircleAndObject, float objAngelOffset);
  void LaunchKnife(Knife& knife);
  void LaunchApple(Apple& apple);
  float AngleToCentre(engine::Vec2 from) const;
  engine::Entity* Marker(const std::string& name) const;

  engine::TweenHandle bump_;
  bool bursting_ = false;
  bool rotationStarted_ = false;
  double stepStart_ = 0.0;  // game time at which the running step's progress is 0
  float stepFrom_ = 0.f;
};

}  // namespace game
