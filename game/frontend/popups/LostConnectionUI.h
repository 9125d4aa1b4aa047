#pragma once
#include "game/frontend/popups/UIBase.h"

namespace game {

// Tells the player that the device is offline; its close button closes it.
class LostConnectionUI : public UIBase {};

}  // namespace game
