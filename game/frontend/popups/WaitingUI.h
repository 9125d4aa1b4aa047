#pragma once
#include "game/frontend/popups/UIBase.h"

namespace game {

// A plain "wait" panel; registered, though no code opens it.
class WaitingUI : public UIBase {};

}  // namespace game
