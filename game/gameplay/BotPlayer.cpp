/*
 * Decides before each frame whether to tap, and reaches either driver through two stored
 * callbacks. The random mode draws against a chance. The safe mode predicts where the knives stuck
 * in the wheel will be when one thrown now arrives, and taps only if none is too near the bottom.
 */
#include "game/gameplay/BotPlayer.h"

#include <cmath>
#include <numbers>

#include "engine/App/HeadlessDriver.h"
#include "engine/App/WindowDriver.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Scene/Entity.h"
#include "game/gameplay/Circle.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/Knife.h"

namespace game {
namespace {

constexpr float DegreesPerRadian = 180.f / std::numbers::pi_v<float>;

}  // namespace

// The callbacks hold the driver by reference, so it must outlive the bot.
BotPlayer::BotPlayer(engine::HeadlessDriver& driver, BotDef def)
    : tap_([&driver](engine::Vec2 at) { driver.Tap(at); }),
      step_([&driver] { driver.Step(); }),
      def_(def),
      random_(def.seed) {}

BotPlayer::BotPlayer(engine::WindowDriver& driver, BotDef def)
    : tap_([&driver](engine::Vec2 at) { driver.Tap(at); }),
      step_([&driver] { driver.Step(1.f / 60.f); }),
      def_(def),
      random_(def.seed) {}

void BotPlayer::BeforeFrame() {
  if (WantsToTap()) {
    tap_(def_.tapPosition);
    ++taps_;
  }
}

void BotPlayer::Step() {
  BeforeFrame();
  step_();
}

bool BotPlayer::WantsToTap() {
  if (def_.mode == BotMode::Random) return std::bernoulli_distribution(def_.tapChance)(random_);
  return PathIsFree();
}

bool BotPlayer::PathIsFree() const {
  auto* manager = GamePlayManager::instance.Get();
  if (!manager || GameManager::isGameOver) return false;
  auto* knife = manager->currentKnife.Get();
  auto* circle = manager->currentCircle.Get();
  if (!knife || knife->isFire || !circle || circle->IsBursting()) return false;
  // A knife still sliding in is held by its tween; wait until it rests.
  if (std::abs(knife->GetTransform().LocalPosition().y) > 1e-3f) return false;

  auto& wheel = circle->GetTransform();
  const float scale = wheel.LossyScale().x;
  auto* rim = circle->GetEntity().GetComponent<engine::CircleCollider>();
  const float radius = (rim ? rim->Radius() : 2.f) * scale;
  auto* body = knife->rb.Get();
  // Launch speed is taken as speed over mass: 40 with a mass of 2 gives 20 units a second.
  const float velocity = knife->speed / (body ? body->Mass() : 1.f);
  if (velocity <= 0.f) return false;
  // The knife's colliders end a little above its centre, where it meets the rim.
  float reach = 0.f;
  for (auto* box : knife->GetEntity().GetComponents<engine::BoxCollider>()) {
    reach = std::max(reach, box->Offset().y + box->Size().y * 0.5f);
  }
  const float top = knife->GetTransform().Position().y + reach * knife->GetTransform().LossyScale().y;
  const float gap = wheel.Position().y - radius - top;
  // With the wheel at y 3, a radius of 2 and the knife's top at -3, the gap is 4, and at 20 units
  // a second the flight takes 0.2 s. A negative gap counts as no flight.
  const float flight = std::max(0.f, gap) / velocity;

  for (auto* stuck : circle->GetEntity().GetComponentsInChildren<Knife>()) {
    if (!stuck->isHitted) continue;
    // In the wheel's own space a stuck knife's angle does not change as the wheel turns; the
    // predicted rotation is added afterwards.
    engine::Vec2 local = wheel.InverseTransformPoint(stuck->GetTransform().Position());
    const float polar = std::atan2(local.y, local.x) * DegreesPerRadian;
    // Physics moves the knife from its next fixed step on, up to two frames later.
    for (float late = -0.02f; late <= 0.045f; late += 0.0125f) {
      // For a flight of 0.2 s this samples six moments from 0.18 to 0.2425 s.
      const float world = polar + circle->PredictRotation(flight + late);
      // The bottom of the wheel lies at -90 degrees, so adding 90 gives the distance from the
      // path. A knife at -84 is 6 away, under the default margin of 9, and blocks the throw; one
      // at -78 is 12 away and does not.
      if (std::abs(engine::WrapDegrees(world + 90.f)) < def_.marginDegrees) return false;
    }
  }
  return true;
}

}  // namespace game
