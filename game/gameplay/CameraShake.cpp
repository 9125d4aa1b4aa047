/*
 * Shakes the camera on demand with settings loaded from the scene: Awake publishes the component
 * through Instance, where Circle finds it, and resolves the camera that ShakeCamera later moves.
 */
#include "game/gameplay/CameraShake.h"

#include "engine/Scene/FieldReader.h"
#include "engine/Scene/World.h"
#include "engine/Tweens/Tweens.h"
#include "game/gameplay/GameRandom.h"

namespace game {

void CameraShake::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "CameraShake");
  reader.Read("m_Camera", cameraName_);
  reader.Read("duration", duration);
  reader.Read("strenght", strenght);
  reader.Read("vibrato", vibrato);
  reader.Read("randomness", randomness);
}

void CameraShake::Awake() {
  Instance = engine::MakeRef(this);
  // Without a name the component's own entity is shaken. A name that matches nothing leaves
  // m_Camera unset, and ShakeCamera then does nothing.
  auto* camera = cameraName_.empty() ? &GetEntity() : engine::World::Get().Find(cameraName_, engine::FindMode::IncludeInactive);
  if (camera) m_Camera = camera->MakeRef();
}

void CameraShake::ShakeCamera() {
  auto* camera = m_Camera.Get();
  if (!camera) return;
  // A shake still running is finished first, so the camera comes back to rest.
  shake_.Kill(engine::Completion::Complete);
  engine::ShakeDef def;
  def.duration = duration;
  def.strength = strenght;
  def.vibrato = vibrato;
  def.randomness = randomness;
  // A new seed per shake keeps the shakes from repeating one pattern.
  def.seed = GameRandom::NextSeed();
  shake_ = engine::Tweens::ShakePosition(camera->GetTransform(), def);
}

}  // namespace game
