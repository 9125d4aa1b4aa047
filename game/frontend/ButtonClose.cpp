#include "game/frontend/ButtonClose.h"

#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/Button.h"

namespace game {

void ButtonClose::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader(fields, "ButtonClose").Read("closeButton", name_);
}

void ButtonClose::Awake() {
  auto* holder = name_.empty() ? &GetEntity() : GetEntity().FindChild(name_);
  closeButton_ = engine::MakeRef(holder ? holder->GetComponent<engine::Button>() : nullptr);
}

}  // namespace game
