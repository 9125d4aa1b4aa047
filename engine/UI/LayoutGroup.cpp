/*
 * Supplies what the concrete layouts share: the list of children to place, the rectangle to place
 * them in, and the conversion from a top-left offset to anchors and pivot.
 */
#include "engine/UI/LayoutGroup.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/RectTransform.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
  std::vector<RectTransform*> children;
  for (auto* child : GetEntity().Children()) {
    // Skipped children take no space, so the remaining ones close up.
    if (!child->ActiveSelf() || child->IsDestroyed()) continue;
    if (auto* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
  }
  return children;
}

RectTransform& LayoutGroup::OwnRect() const {
  auto* rect = GetEntity().GetComponent<RectTransform>();
  if (!rect) {
    ReportProgrammerError("a layout needs a RectTransform: " + GetEntity().Name());
    // After the report a default rectangle is added, so callers still get a valid reference and
    // the next call finds it.
    return GetEntity().AddComponent<RectTransform>();
  }
  return *rect;
}

void LayoutGroup::PlaceFromTopLeft(RectTransform& child, Vec2 offset, Vec2 size) {
  Vec2 pivot = child.Pivot();
  // Both anchors sit on the parent's top-left corner, so sizeDelta equals the size. The position
  // is that of the pivot with y up: offset (10, 20), size 100 by 40 and a centred pivot give (60,
  // -40).
  child.Place({0.f, 1.f}, {0.f, 1.f}, size, {offset.x + pivot.x * size.x, -offset.y - (1.f - pivot.y) * size.y});
}

void LayoutGroup::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "LayoutGroup");
  if (fields.contains("padding")) {
    const auto& p = fields["padding"];
    if (!p.is_array() || p.size() != 4) {
      throw std::runtime_error("field 'padding': expected [left, right, top, bottom], got " + p.dump());
    }
    padding_ = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>(), p[3].get<float>()};
  }
  reader.Read("fitContent", fitContent_);
}

}  // namespace engine
