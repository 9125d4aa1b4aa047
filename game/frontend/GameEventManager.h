#pragma once
#include "engine/Core/Listeners.h"
#include "game/frontend/Singleton.h"

namespace game {

// Game-wide notifications. Nothing raises them yet; screens may listen.
class GameEventManager : public Singleton<GameEventManager> {
 public:
  static constexpr const char* TypeName = "GameEventManager";

  engine::Listeners<> OnInternetConnectionLost;
  engine::Listeners<> OnWaitingAction;

  // Creates the persistent "GameEventManager" object; run once after the first scene has loaded.
  static void Initialize();
};

}  // namespace game
