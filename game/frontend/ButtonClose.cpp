/*
 * Reads the close button's name from designer data and resolves it in Awake, so the fields must be
 * loaded before then.
 */
#include "game/frontend/ButtonClose.h"

#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/Button.h"
#include "game/frontend/ChildLookup.h"

namespace game {

void ButtonClose::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader(fields, "ButtonClose").Read("closeButton", name_);
}

void ButtonClose::Awake() {
  closeButton_ = FindPart<engine::Button>(GetEntity(), name_, "ButtonClose");
}

}  // namespace game
