/*
 * Points the burst pieces at the cuts of the broken wheel when the component awakes, so the fields
 * have to be loaded before that.
 */
#include "game/gameplay/BreakBossLid.h"

#include <nlohmann/json.hpp>

#include "engine/Render/ParticleSystem.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"

namespace game {

void BreakBossLid::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader(fields, "BreakBossLid").Read("bossBreakSprite", bossBreakSprite);
  if (fields.contains("m_Materials")) m_Materials = fields["m_Materials"].get<std::vector<std::string>>();
}

void BreakBossLid::SetData() {
  if (bossBreakSprite.empty()) return;
  for (std::size_t i = 0; i < m_Materials.size(); ++i) {
    auto* part = GetEntity().FindChild(m_Materials[i]);
    if (!part) continue;
    // The number is the list position plus one, and a name without a child still uses up its
    // number: the second entry for wheel_boss_1 gets wheel_boss_1_piece_2.
    const std::string piece = bossBreakSprite + "_piece_" + std::to_string(i + 1);
    if (auto* sprite = part->GetComponent<engine::SpriteRenderer>()) sprite->SetSprite(piece);
    if (auto* particles = part->GetComponent<engine::ParticleSystem>()) {
      // The definition is changed and handed back whole, so its other settings stay.
      auto def = particles->Def();
      def.sprite = piece;
      particles->SetDef(std::move(def));
    }
  }
}

}  // namespace game
