/*
 * Runs one wheel from its layout to its burst. Start begins the rotation chain, picks a layout and
 * hangs the apples and starting knives on the wheel. A thrown knife that sticks comes in through
 * OnSpinmark, which ties it to the wheel, counts it in hitedKnife and scores; the knife that
 * brings the count to totalKnife starts RelaseAllKnife. That routine stops the tweens, throws the
 * pieces about and after a delay hands over to GamePlayManager::NextLevel, which destroys the
 * wheel. Normal wheels place pieces by rim angle, boss wheels by marker children.
 */
#include "game/gameplay/Circle.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Tweens/Tweens.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/gameplay/Apple.h"
#include "game/gameplay/CameraShake.h"
#include "game/gameplay/EffectCleanup.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/GameRandom.h"
#include "game/gameplay/Knife.h"

namespace game {
namespace {

constexpr float DegreesPerRadian = 180.f / std::numbers::pi_v<float>;

// A missing key gives an empty list, while a single entry of the wrong type fails the whole load.
// ReadNames follows the same rule.
std::vector<float> ReadAngles(const nlohmann::json& layout, const char* key) {
  std::vector<float> angles;
  for (auto& a : layout.value(key, nlohmann::json::array())) {
    if (!a.is_number()) throw std::runtime_error(std::string("Circle layout ") + key + " must hold numbers");
    angles.push_back(a.get<float>());
  }
  return angles;
}

std::vector<std::string> ReadNames(const nlohmann::json& layout, const char* key) {
  std::vector<std::string> names;
  for (auto& n : layout.value(key, nlohmann::json::array())) {
    if (!n.is_string()) throw std::runtime_error(std::string("Circle layout ") + key + " must hold marker names");
    names.push_back(n.get<std::string>());
  }
  return names;
}

// One above the wheel's order draws the piece in front of it; a piece without a sprite renderer is
// left alone.
void SetSortingAbove(engine::Entity& piece, int wheelOrder) {
  if (auto* sprite = piece.GetComponent<engine::SpriteRenderer>()) sprite->SetSortingOrder(wheelOrder + 1);
}

}  // namespace

void Circle::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "Circle");
  reader.Read("totalKnife", totalKnife);
  reader.Read("isBoss", isBoss);
  reader.Read("woodSprite", woodSprite);
  reader.Read("hitParticle", hitParticle);
  reader.Read("WoodSplatParticle", WoodSplatParticle);
  if (fields.contains("RandomRotation")) {
    // A list in the fields replaces the one held; without the key the present list stays.
    RandomRotation.clear();
    for (auto& step : fields["RandomRotation"]) {
      RotationVariation r;
      engine::FieldReader s(step, "Circle.RandomRotation");
      s.Read("time", r.time);
      s.Read("z", r.z);
      if (step.contains("curve")) r.curve = engine::Curve::FromJson(step["curve"]);
      if (r.time < 0.f || r.time > 2.f) throw std::runtime_error("Circle.RandomRotation.time must be 0 to 2 seconds");
      // ApplyRotation turns the shortest way, so a step of more than half a turn would run in the
      // opposite direction: 270 would become -90.
      if (r.z < -180.f || r.z > 180.f) throw std::runtime_error("Circle.RandomRotation.z must be -180 to 180 degrees");
      RandomRotation.push_back(std::move(r));
    }
  }
  if (fields.contains("RandomLevels")) {
    RandomLevels.clear();
    for (auto& layout : fields["RandomLevels"]) {
      LevelVariation l;
      engine::FieldReader(layout, "Circle.RandomLevels").Read("applePosibility", l.applePosibility);
      if (l.applePosibility < 0.f || l.applePosibility > 1.f)
        throw std::runtime_error("Circle.RandomLevels.applePosibility must be 0 to 1");
      l.AppleAngles = ReadAngles(layout, "AppleAngles");
      l.KnifeAngles = ReadAngles(layout, "KnifeAngles");
      l.ApplePosition = ReadNames(layout, "ApplePosition");
      l.KnifePosition = ReadNames(layout, "KnifePosition");
      RandomLevels.push_back(std::move(l));
    }
  }
}

// The rotation starts before the layout check, so a wheel without layouts still turns but gets no
// pieces and plays no sound.
void Circle::Start() {
  if (!isBoss && !woodSprite.empty()) {
    if (auto* sprite = GetEntity().GetComponent<engine::SpriteRenderer>()) sprite->SetSprite(woodSprite);
  }
  if (!RandomRotation.empty()) ApplyRotation();
  if (RandomLevels.empty()) {
    engine::ReportProgrammerError("wheel " + GetEntity().Name() + " has no layout");
    return;
  }
  currentLevelndex = GameRandom::RangeInclusive(0, static_cast<int>(RandomLevels.size()) - 1);
  engine::Log::Info("Current Level" + std::to_string(currentLevelndex));
  // One draw decides for the layout's whole set of apples: with applePosibility 0.3 a draw of 0.2
  // places them and a draw of 0.5 places none. The starting knives do not depend on it.
  if (RandomLevels[currentLevelndex].applePosibility > GameRandom::Value()) SpawnApple();
  SpawnKnife();
  SoundManager::Instance().PlaySfx(SfxType::BoardInit, 0.6f, false);
}

// Starts the next step of the chain and names itself as that step's completion, so the chain goes
// round until the wheel's tweens are killed. The index moves on before it is used: with three
// steps the order is 1, 2, 0, 1, and a single step repeats itself.
void Circle::ApplyRotation() {
  if (RandomRotation.empty()) return;
  currentRoationIndex = (currentRoationIndex + 1) % static_cast<int>(RandomRotation.size());
  const auto& step = RandomRotation[currentRoationIndex];
  auto& t = GetTransform();
  // The start angle is wrapped to the range from 0 to 360 so that it does not grow over a long
  // stage. fmod keeps the sign, hence the correction: 750 becomes 30, and -30 becomes 330.
  float z = std::fmod(t.LocalRotation(), 360.f);
  if (z < 0.f) z += 360.f;
  engine::TweenDef def;
  def.duration = step.time;
  def.curve = step.curve;
  def.onComplete = [this] { ApplyRotation(); };
  engine::Tweens::RotateLocal(t, z + step.z, engine::RotateMode::Shortest, def);
  // The first step is made in the update and takes this frame's step; later
  // ones are made by the previous step's completion and start next frame.
  stepStart_ = rotationStarted_ ? engine::Time::TimeSinceStart()
                                : engine::Time::TimeSinceStart() - engine::Time::DeltaTime();
  stepFrom_ = z;
  rotationStarted_ = true;
}

// Walks the chain forward from the running step without touching the tweens. With a linear curve
// from 0 to 1, a step of 2 seconds and 90 degrees that began 1 second ago at 10 degrees gives, for
// 0.5 seconds ahead, a progress of 0.75 and so 77.5 degrees. The result is not wrapped and can
// pass 360. It relies on stepStart_, stepFrom_ and currentRoationIndex describing the same step,
// as ApplyRotation leaves them.
float Circle::PredictRotation(float seconds) const {
  if (!rotationStarted_ || RandomRotation.empty()) return GetTransform().LocalRotation();
  double at = engine::Time::TimeSinceStart() + seconds;
  double start = stepStart_;
  float from = stepFrom_;
  int index = currentRoationIndex;
  // The bound ends the walk for a chain whose steps all take no time, which would never reach the
  // moment asked for. A walk that uses it up returns the angle reached by then.
  for (int guard = 0; guard < 1000; ++guard) {
    const auto& step = RandomRotation[index];
    if (step.time > 0.f && at < start + step.time) {
      float p = static_cast<float>((at - start) / step.time);
      const auto& c = step.curve;
      // Progress is mapped onto the curve's own span of keys: with keys from 0 to 2, a progress of
      // 0.25 reads the curve at 0.5.
      return from + step.z * c.Evaluate(c.StartTime() + p * (c.EndTime() - c.StartTime()));
    }
    from += step.z;
    start += step.time;
    index = (index + 1) % static_cast<int>(RandomRotation.size());
  }
  return from;
}

// Sets a child of the wheel on a ring around its centre; the position is local, so the object has
// to be parented to the wheel already. Angles run clockwise from the right because y is negated:
// 90 lies at the bottom. The rotation takes the angle off again, so a knife with offset 90 stands
// at 0 degrees there and at 90 degrees on the right.
void Circle::setPosInCircle(engine::CircleCollider& circle, engine::Entity& obj, float angle,
                            float spaceBetweenCircleAndObject, float objAngelOffset) {
  const float distance = circle.Radius() + spaceBetweenCircleAndObject;
  const float radians = angle / DegreesPerRadian;
  auto& t = obj.GetTransform();
  t.SetLocalPosition({distance * std::cos(radians), -distance * std::sin(radians)});
  t.SetLocalRotation(objAngelOffset - angle);
}

// A missing marker is reported and gives null; the spawn loops skip that entry and go on with the
// next.
engine::Entity* Circle::Marker(const std::string& name) const {
  auto* marker = GetEntity().FindChild(name);
  if (!marker) engine::ReportProgrammerError("boss wheel " + GetEntity().Name() + " has no marker " + name);
  return marker;
}

// Direction in degrees from a world position to the wheel's centre: a point left of it gives 0, a
// point straight below gives 90.
float Circle::AngleToCentre(engine::Vec2 from) const {
  engine::Vec2 d = GetTransform().Position() - from;
  return std::atan2(d.y, d.x) * DegreesPerRadian;
}

void Circle::SpawnApple() {
  auto* manager = GamePlayManager::instance.Get();
  if (!manager) return;
  const auto& layout = RandomLevels[currentLevelndex];
  if (!isBoss) {
    auto* circle = GetEntity().GetComponent<engine::CircleCollider>();
    if (!circle) return;
    for (float a : layout.AppleAngles) {
      auto& apple = engine::Templates::Instantiate(manager->ApplePrefab, &GetEntity());
      setPosInCircle(*circle, apple, a, 0.28f, -90.f);
      apple.GetTransform().SetLocalScale({1.f, 1.f});
    }
    return;
  }
  // Boss pieces hang under markers rather than directly under the wheel, so these lists are how
  // the burst finds them again.
  bossApples.clear();
  for (auto& markerName : layout.ApplePosition) {
    auto* marker = Marker(markerName);
    if (!marker) continue;
    auto& apple = engine::Templates::Instantiate(manager->ApplePrefab, marker);
    bossApples.push_back(engine::MakeRef(apple.GetComponent<Apple>()));
    float theta = AngleToCentre(apple.GetTransform().Position());
    auto& t = apple.GetTransform();
    t.SetLocalPosition({});
    t.SetLocalRotation(theta + 90.f);
    t.SetLocalScale({1.f, 1.f});
  }
}

void Circle::SpawnKnife() {
  auto* manager = GamePlayManager::instance.Get();
  if (!manager) return;
  const auto& layout = RandomLevels[currentLevelndex];
  // Puts a starting knife in the state of one already thrown and stuck, with its colliders on. It
  // is not added to hitedKnife, so it does not count towards totalKnife.
  auto setUp = [](engine::Entity& e) -> Knife* {
    auto* knife = e.GetComponent<Knife>();
    if (!knife) return nullptr;
    knife->isHitted = true;
    knife->isFire = true;
    knife->SetColliders(true);
    return knife;
  };
  if (!isBoss) {
    auto* circle = GetEntity().GetComponent<engine::CircleCollider>();
    if (!circle) return;
    for (float a : layout.KnifeAngles) {
      auto& knife = engine::Templates::Instantiate(manager->knifePrefab, &GetEntity());
      setUp(knife);
      setPosInCircle(*circle, knife, a, 0.12f, 90.f);
      knife.GetTransform().SetLocalScale({0.65f, 0.65f});
    }
    return;
  }
  bossKnifes.clear();
  for (auto& markerName : layout.KnifePosition) {
    auto* marker = Marker(markerName);
    if (!marker) continue;
    auto& knife = engine::Templates::Instantiate(manager->knifePrefab, marker);
    bossKnifes.push_back(engine::MakeRef(knife.GetComponent<Knife>()));
    auto& t = knife.GetTransform();
    t.SetLocalPosition({});
    setUp(knife);
    t.SetLocalScale({0.65f, 0.65f});
    // Turned to match the ring on normal wheels: a marker straight below the centre gives 90 - 90
    // = 0 degrees, the same as angle 90 in setPosInCircle.
    t.SetLocalRotation(AngleToCentre(marker->GetTransform().Position()) - 90.f);
  }
}

// Takes over a knife that has hit the wheel. Its body is made kinematic and stopped before it is
// parented, so that from then on the wheel's turning carries it and not its own flight.
void Circle::OnSpinmark(Knife& k) {
  if (auto* body = k.rb.Get()) {
    body->SetBodyType(engine::BodyType::Kinematic);
    body->SetVelocity({});
  }
  // Keeping the world placement leaves the knife where it struck, whatever angle the wheel has at
  // that moment.
  k.GetEntity().SetParent(&GetEntity(), engine::Entity::Placement::KeepWorld);
  k.isHitted = true;
  hitedKnife.push_back(engine::MakeRef(&k));
  playParticle(k.GetTransform().Position(), hitParticle);
  if (auto* shake = CameraShake::Instance.Get()) shake->ShakeCamera();
  // A bump still running is finished first, so the wheel comes back to rest.
  bump_.Kill(engine::Completion::Complete);
  engine::TweenDef bump;
  bump.duration = 0.05f;
  // Two yoyo loops go out to local height 0.1 and back to the height the bump began at.
  bump.loops = 2;
  bump.loopType = engine::LoopType::Yoyo;
  bump_ = engine::Tweens::MoveLocal(GetTransform(), engine::Axis::Y, 0.1f, bump);
  // The list already holds this knife, so with totalKnife 5 the fifth one starts the burst. Once
  // the game is over the count no longer does.
  if (static_cast<int>(hitedKnife.size()) >= totalKnife && !GameManager::isGameOver) RelaseAllKnife();
  GameManager::score += 1;
}

// The knives are held by reference and may be gone already; an empty reference is passed over.
void Circle::destroyMeAndAllKnives() {
  for (auto& knife : hitedKnife) {
    if (auto* k = knife.Get()) engine::World::Get().Destroy(k->GetEntity());
  }
  engine::World::Get().Destroy(GetEntity());
}

void Circle::playParticle(engine::Vec2 position, const std::string& particle) {
  if (particle.empty()) return;
  auto& effect = engine::Templates::Instantiate(particle);
  effect.GetTransform().SetPosition(position);
  for (auto* system : effect.GetComponentsInChildren<engine::ParticleSystem>(engine::FindMode::IncludeInactive)) {
    // Seeded before playing, since the seed has to be in place when the first particles are made.
    system->SetSeed(GameRandom::NextSeed());
    system->Play();
  }
  // Added after the systems have started, because EffectCleanup removes a copy in which none is
  // alive.
  effect.AddComponent<EffectCleanup>();
}

void Circle::RelaseAllKnife() {
  // Only the knife that reaches the count starts it, and only once.
  if (bursting_) return;
  bursting_ = true;
  StartRoutine([this]() -> engine::Task<> {
    // Ends the rotation chain and a running bump, so the wheel no longer moves the pieces hanging
    // on it.
    engine::Tweens::KillAll(GetEntity());
    playParticle(GetTransform().Position(), WoodSplatParticle);
    auto* sprite = GetEntity().GetComponent<engine::SpriteRenderer>();
    // The entity itself has to stay: it runs this routine and is the parent of the pieces. Only
    // its picture is hidden.
    if (sprite) sprite->SetEnabled(false);
    co_await engine::Delay(0.02);
    if (isBoss) {
      for (auto& k : bossKnifes) {
        if (auto* knife = k.Get()) LaunchKnife(*knife);
      }
      for (auto& a : bossApples) {
        if (auto* apple = a.Get()) LaunchApple(*apple);
      }
    }
    // Covers the direct children: knives that were thrown, and on a normal wheel the starting
    // knives and apples too.
    auto children = GetEntity().Children();
    for (auto* child : children) {
      if (child->IsDestroyed()) continue;
      if (child->CompareTag("Knife")) {
        if (auto* knife = child->GetComponent<Knife>()) LaunchKnife(*knife);
      } else if (child->CompareTag("Apple")) {
        if (auto* apple = child->GetComponent<Apple>()) LaunchApple(*apple);
      }
    }
    if (isBoss) {
      if (auto* collider = GetEntity().GetComponent<engine::Collider>()) collider->SetEnabled(false);
    } else if (auto* circle = GetEntity().GetComponent<engine::CircleCollider>()) {
      circle->SetEnabled(false);
    }
    co_await engine::Delay(1.5);
    // The pause gives the pieces time to fly off. NextLevel destroys this wheel, so the call has
    // to be the last act of the routine.
    if (auto* manager = GamePlayManager::instance.Get()) manager->NextLevel();
  });
}

// Lets a knife fly off under gravity with a random spin and push. The colliders go off first, so
// that the flying pieces do not strike anything. The spin lies between -700 and 700 (20 times 35),
// and the push goes upwards with a random sideways part.
void Circle::LaunchKnife(Knife& knife) {
  knife.SetColliders(false);
  if (auto* body = knife.rb.Get()) {
    body->SetBodyType(engine::BodyType::Dynamic);
    body->SetGravityScale(2.5f);
    body->SetFixedRotation(false);
    body->SetAngularVelocity(GameRandom::Range(-20.f, 20.f) * 35.f);
    float x = GameRandom::Range(-10.f, 10.f);
    float y = GameRandom::Range(3.f, 10.f);
    body->ApplyImpulse({x, y});
  }
  // The order can still be read although the burst has disabled the wheel's renderer; without a
  // renderer the piece gets order 1.
  auto* sprite = GetEntity().GetComponent<engine::SpriteRenderer>();
  SetSortingAbove(knife.GetEntity(), sprite ? sprite->SortingOrder() : 0);
}

// Works as LaunchKnife does, with a narrower sideways push of at most 6 instead of 10.
void Circle::LaunchApple(Apple& apple) {
  if (auto* body = apple.rb.Get()) {
    body->SetBodyType(engine::BodyType::Dynamic);
    body->SetGravityScale(2.5f);
    body->SetFixedRotation(false);
    body->SetAngularVelocity(GameRandom::Range(-20.f, 20.f) * 35.f);
    float x = GameRandom::Range(-6.f, 6.f);
    float y = GameRandom::Range(3.f, 10.f);
    body->ApplyImpulse({x, y});
  }
  if (auto* collider = apple.GetEntity().GetComponent<engine::CircleCollider>()) collider->SetEnabled(false);
  auto* sprite = GetEntity().GetComponent<engine::SpriteRenderer>();
  SetSortingAbove(apple.GetEntity(), sprite ? sprite->SortingOrder() : 0);
}

}  // namespace game
