#pragma once
#include <string>
#include <vector>

#include "engine/Scene/Component.h"

namespace game {

// Gives the burst pieces of a wheel's break effect the picture of the wheel
// that broke: each renderer named in m_Materials (a sprite renderer or a
// particle system) shows its cut of bossBreakSprite, "<sprite>_piece_<n>".
class BreakBossLid : public engine::Component {
 public:
  std::string bossBreakSprite;
  std::vector<std::string> m_Materials;

  void SetData();

  // {"bossBreakSprite": "wheel_boss_1", "m_Materials": ["Piece1", ...]}
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override { SetData(); }
};

}  // namespace game
