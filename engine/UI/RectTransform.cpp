/*
 * Turns anchors, pivot, sizeDelta and anchored position into a rectangle and a local position for
 * the Transform. Sizes are resolved from the parent downwards, so Rect recurses up until an entity
 * has no parent rectangle. Setters and Place store values and then call Apply, which writes the
 * pivot's place into the Transform; the corner and hit tests read that Transform, so they depend
 * on it having been applied.
 */
#include "engine/UI/RectTransform.h"

#include <algorithm>

#include "engine/App/Input.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"

namespace engine {

// The same flip works both ways: at a screen height of 1080, y 100 becomes 980 and 980 becomes
// 100.
Vec2 ScreenToCanvasSpace(Vec2 p) { return {p.x, static_cast<float>(Screen::Height()) - p.y}; }
Vec2 CanvasSpaceToScreen(Vec2 p) { return {p.x, static_cast<float>(Screen::Height()) - p.y}; }

RectTransform* RectTransform::ParentRectTransform() const {
  Entity* parent = GetEntity().Parent();
  // Looks at the direct parent alone; an entity without a RectTransform in between ends the chain.
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::ParentRect() const {
  auto* parent = ParentRectTransform();
  return parent ? parent->Rect() : UiRect{};
}

UiRect RectTransform::Rect() const { return RectIn(ParentRect()); }

UiRect RectTransform::RectIn(const UiRect& parentRect) const {
  // Anchors 0 and 1 with sizeDelta -20 in a parent 300 wide give 280. With equal anchors the span
  // is zero and sizeDelta is the whole size.
  Vec2 size = parentRect.Size().Scaled(anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetSize(Vec2 size) {
  Vec2 parentSize = ParentRect().Size();
  // Solves the size formula of RectIn for sizeDelta, leaving the anchors as they are.
  sizeDelta_ = size - parentSize.Scaled(anchorMax_ - anchorMin_);
  Apply();
}

Vec2 RectTransform::LocalPivotPosition() const { return PivotPositionIn(ParentRect()); }

Vec2 RectTransform::PivotPositionIn(const UiRect& parent) const {
  Vec2 anchorSpan = parent.Size().Scaled(anchorMax_ - anchorMin_);
  // The parent's rectangle is relative to its own pivot, hence Min. For a parent 200 wide with a
  // centred pivot and both anchors at 0.5, x is -100 + 100 + 0 plus the anchored position.
  return parent.Min() + parent.Size().Scaled(anchorMin_) + anchorSpan.Scaled(pivot_) + anchoredPosition_;
}

std::array<Vec2, 4> RectTransform::WorldCorners() const { return WorldCorners(Rect()); }

std::array<Vec2, 4> RectTransform::WorldCorners(const UiRect& r) const {
  auto& t = GetTransform();
  return {t.TransformPoint({r.x, r.y}), t.TransformPoint({r.x, r.y + r.height}),
          t.TransformPoint({r.x + r.width, r.y + r.height}), t.TransformPoint({r.x + r.width, r.y})};
}

UiRect RectTransform::CanvasBounds() const {
  auto corners = WorldCorners();
  Vec2 low = corners[0], high = corners[0];
  for (auto& c : corners) {
    // Under rotation or negative scale any corner can be the extreme one, so all four are
    // compared.
    low = {std::min(low.x, c.x), std::min(low.y, c.y)};
    high = {std::max(high.x, c.x), std::max(high.y, c.y)};
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPosition) const {
  // The point is taken into local space, where the rectangle is axis-aligned whatever its
  // rotation.
  Vec2 local = GetTransform().InverseTransformPoint(ScreenToCanvasSpace(screenPosition));
  return Rect().Contains(local);
}

void RectTransform::Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 anchoredPosition) {
  // Lets layouts call this every frame without touching the Transform when nothing has moved.
  if (anchorMin == anchorMin_ && anchorMax == anchorMax_ && sizeDelta == sizeDelta_ && anchoredPosition == anchoredPosition_) {
    return;
  }
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  sizeDelta_ = sizeDelta;
  anchoredPosition_ = anchoredPosition;
  Apply();
}

void RectTransform::Apply() {
  auto* parent = ParentRectTransform();
  if (parent) ApplyIn(parent->Rect());
}

void RectTransform::ApplyIn(const UiRect& parentRect) { GetTransform().SetLocalPosition(PivotPositionIn(parentRect)); }

void RectTransform::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "RectTransform");
  reader.Read("anchorMin", anchorMin_);
  reader.Read("anchorMax", anchorMax_);
  reader.Read("pivot", pivot_);
  reader.Read("anchoredPosition", anchoredPosition_);
  // Values are stored without applying them; the Transform follows at the next Apply, such as the
  // one in Awake.
  reader.Read("sizeDelta", sizeDelta_);
}

}  // namespace engine
