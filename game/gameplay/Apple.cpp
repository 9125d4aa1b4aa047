/*
 * Turns the first contact with a knife into one coin, a sound and a splash, and destroys the apple
 * 3 seconds later. Waking makes the body kinematic and finds the sprite and the effect. The circle
 * collider's enabled state doubles as the mark that the apple has not been eaten yet.
 */
#include "game/gameplay/Apple.h"

#include "engine/Physics/Collider.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/World.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/gameplay/GameRandom.h"

namespace game {

void Apple::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader(fields, "Apple").Read("splatApple", splatName_);
}

void Apple::Awake() {
  rb = engine::MakeRef(GetEntity().GetComponentInChildren<engine::Rigidbody>(engine::FindMode::IncludeInactive));
  if (auto* body = rb.Get()) body->SetBodyType(engine::BodyType::Kinematic);
  Sprite = engine::MakeRef(GetEntity().GetComponent<engine::SpriteRenderer>());
  if (auto* splat = GetEntity().FindChild(splatName_)) splatApple = splat->MakeRef();
}

void Apple::OnTriggerEnter(engine::Collider& other) {
  auto* trigger = GetEntity().GetComponent<engine::CircleCollider>();
  // The collider goes off at the first hit; a knife's second collider
  // entering in the same step must not pay again.
  if (!other.CompareTag("Knife") || !trigger || !trigger->Enabled()) return;
  SoundManager::Instance().PlaySfx(SfxType::EatApple, 0.6f, false);
  CurrencyManager::Instance().IncreaseCoin(1);
  // Detached in place, so the remains no longer turn with the former parent or get destroyed along
  // with it.
  GetEntity().SetParent(nullptr, engine::Entity::Placement::KeepWorld);
  trigger->SetEnabled(false);
  // Only the picture is switched off; deactivating the whole object would also hide the splash,
  // which is its child.
  if (auto* sprite = Sprite.Get()) sprite->SetEnabled(false);
  if (auto* splat = splatApple.Get()) {
    splat->SetActive(true);
    for (auto* system : splat->GetComponentsInChildren<engine::ParticleSystem>(engine::FindMode::IncludeInactive)) {
      system->SetSeed(GameRandom::NextSeed());
      system->Play();
    }
  }
  // Destroying the apple at once would take the effect inside it away too.
  Invoke([this] { engine::World::Get().Destroy(GetEntity()); }, 3.0);
}

}  // namespace game
