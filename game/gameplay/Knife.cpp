/*
 * Turns a throw into physics and decides what a contact means. The knife waits as a kinematic body
 * until ThrowKnife makes it dynamic and pushes it upward. Contact with an object tagged "Wood"
 * hands the knife to that wheel's OnSpinmark, while contact with another thrown knife sets the
 * shared GameManager::isGameOver flag, knocks this one away and reports the end of the run half a
 * second later.
 */
#include "game/gameplay/Knife.h"

#include "engine/Core/Log.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Collision.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/gameplay/Circle.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/GameRandom.h"

namespace game {

void Knife::LoadFields(const nlohmann::json& fields) { engine::FieldReader(fields, "Knife").Read("speed", speed); }

void Knife::Awake() {
  rb = engine::MakeRef(GetEntity().GetComponentInChildren<engine::Rigidbody>(engine::FindMode::IncludeInactive));
  if (auto* body = rb.Get()) body->SetBodyType(engine::BodyType::Kinematic);
}

void Knife::SetColliders(bool enabled) {
  auto colliders = GetEntity().GetComponents<engine::BoxCollider>();
  for (std::size_t i = 0; i < colliders.size() && i < 2; ++i) colliders[i]->SetEnabled(enabled);
}

void Knife::ThrowKnife() {
  if (isFire || GameManager::isGameOver) return;
  isFire = true;
  SetColliders(true);
  if (auto* body = rb.Get()) {
    body->SetBodyType(engine::BodyType::Dynamic);
    body->ApplyImpulse({0.f, speed});
  }
  SoundManager::Instance().PlaySfx(SfxType::ThrowKnife, 1.f, false);
}

void Knife::OnCollisionEnter(const engine::Collision& collision) {
  engine::Entity& other = collision.OtherEntity();
  if (other.CompareTag("Knife")) {
    auto* otherKnife = other.GetComponent<Knife>();
    // A knife already stuck has isHitted set and returns here, so the flying one handles the
    // contact. Should both knives qualify, the first callback sets isGameOver and the second one
    // stops, leaving a single delayed gameOver call.
    if (isHitted || !otherKnife || !otherKnife->isFire || !isFire || GameManager::isGameOver) return;
    // Set first: no knife spawns and no burst starts from here on.
    GameManager::isGameOver = true;
    isHitted = true;
    SetColliders(false);
    if (auto* body = rb.Get()) {
      // Rotation has to be freed before the spin below can show, and the old velocity is cleared
      // so that the downward impulse isn't spent on cancelling the upward flight. The spin is
      // between 20 * 25 = 500 and 50 * 25 = 1250.
      body->SetFixedRotation(false);
      body->SetVelocity({});
      body->SetAngularVelocity(GameRandom::Range(20.f, 50.f) * 25.f);
      body->ApplyImpulse({GameRandom::Range(-5.f, 5.f), -30.f});
    }
    Invoke([this] { gameOver(); }, 0.5);
    engine::Log::Info("Game  Over from Knife");
    return;
  }
  if (other.CompareTag("Wood") && !isHitted && !GameManager::isGameOver) {
    SoundManager::Instance().PlaySfx(SfxType::HitBoard, 1.f, false);
    if (auto* circle = other.GetComponent<Circle>()) circle->OnSpinmark(*this);
  }
}

void Knife::gameOver() {
  if (auto* manager = GamePlayManager::instance.Get()) manager->GameOver();
}

}  // namespace game
