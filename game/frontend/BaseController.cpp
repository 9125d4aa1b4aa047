/*
 * Loads a controller's scene name from its designer data into the field.
 */
#include "game/frontend/BaseController.h"

#include "engine/Scene/FieldReader.h"

namespace game {

void BaseController::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader(fields, "BaseController").Read("sceneName", sceneName);
}

}  // namespace game
