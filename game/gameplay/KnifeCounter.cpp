/*
 * Shows a row of icons for the knives of a stage: setUpCounter rebuilds the row from the icon
 * template, and setHitedKnife then recolours it from a count, both working on the shared iconList.
 */
#include "game/gameplay/KnifeCounter.h"

#include "engine/Scene/FieldReader.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/UI/UiImage.h"

namespace game {
namespace {

void Tint(engine::Entity& icon, engine::Color color) {
  if (auto* image = icon.GetComponentInChildren<engine::UiImage>(engine::FindMode::IncludeInactive)) image->SetColor(color);
}

}  // namespace

void KnifeCounter::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "KnifeCounter");
  reader.Read("knifeIcon", knifeIcon);
  reader.Read("activeColor", activeColor);
  reader.Read("deactiveColor", deactiveColor);
}

void KnifeCounter::Awake() {
  // The first counter stays registered; a later one destroys its own object and leaves the
  // reference alone.
  if (intance) {
    engine::World::Get().Destroy(GetEntity());
    return;
  }
  intance = engine::MakeRef(this);
  iconList.clear();
}

void KnifeCounter::setUpCounter(int totalKnife) {
  for (auto& icon : iconList) {
    // An icon may already be gone, so each reference is resolved before use.
    if (auto* e = icon.Get()) engine::World::Get().Destroy(*e);
  }
  iconList.clear();
  for (int i = 0; i < totalKnife; ++i) {
    auto& icon = engine::Templates::Instantiate(knifeIcon, &GetEntity());
    Tint(icon, activeColor);
    iconList.push_back(icon.MakeRef());
  }
}

// Takes the total of spent knives, not a step: with 7 icons and val 3, icons 0 to 2 get
// deactiveColor and 3 to 6 activeColor. A val of 0 resets the row, and one past the end greys all
// of it.
void KnifeCounter::setHitedKnife(int val) {
  for (int i = 0; i < static_cast<int>(iconList.size()); ++i) {
    if (auto* icon = iconList[i].Get()) Tint(*icon, i < val ? deactiveColor : activeColor);
  }
}

}  // namespace game
