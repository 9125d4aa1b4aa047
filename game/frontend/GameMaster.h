#pragma once
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "game/PerEngineRef.h"

namespace game {

// A persistent marker of the running game: the first one is kept across
// scene loads, a later copy destroys its object at the end of the frame.
class GameMaster : public engine::Component {
 public:
  static inline PerEngineRef<GameMaster> instance{};

 protected:
  void Awake() override;
};

}  // namespace game
