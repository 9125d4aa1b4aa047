#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>

#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"

namespace engine {

// An axis-aligned rectangle; y grows upwards, as in the canvas.
struct UiRect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // Whether the two share an area (touching edges do not count).
  bool Overlaps(const UiRect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  // Whether `o` lies wholly inside, give or take `slack`.
  bool Encloses(const UiRect& o, float slack = 0.5f) const {
    return o.x >= x - slack && o.y >= y - slack && o.x + o.width <= x + width + slack &&
           o.y + o.height <= y + height + slack;
  }
  bool operator==(const UiRect&) const = default;
};

// The rectangle of a UI element, placed inside its parent's rectangle.
// Anchors are fractions of the parent's rectangle (0,0 bottom left, 1,1 top
// right); the pivot is a fraction of this rectangle and is where the
// anchored position, rotation and scale apply. Size is the anchors' span of
// the parent plus sizeDelta. The entity's Transform follows: its local
// position is the pivot's place in the parent's local space. A rectangle
// without a parent rectangle (a canvas) keeps its Transform as it is.
class RectTransform : public Component {
 public:
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 a) { anchorMin_ = a; Apply(); }
  void SetAnchorMax(Vec2 a) { anchorMax_ = a; Apply(); }
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin_ = min; anchorMax_ = max; Apply(); }
  void SetPivot(Vec2 p) { pivot_ = p; Apply(); }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; Apply(); }
  void SetSizeDelta(Vec2 s) { sizeDelta_ = s; Apply(); }

  // The parent's rectangle in the parent's local space; empty without one.
  UiRect ParentRect() const;
  RectTransform* ParentRectTransform() const;
  // This rectangle in its own local space: the pivot is at the origin.
  // Each call climbs to the canvas; a walk down the tree that already knows
  // the parent's rectangle uses RectIn instead.
  UiRect Rect() const;
  UiRect RectIn(const UiRect& parentRect) const;
  Vec2 Size() const { return Rect().Size(); }
  // Sets sizeDelta so that the rectangle gets this size under the current anchors.
  void SetSize(Vec2 size);
  // The pivot's position in the parent's local space.
  Vec2 LocalPivotPosition() const;

  // Corners in canvas space (screen pixels, y up): bottom left, top left, top right, bottom right.
  std::array<Vec2, 4> WorldCorners() const;
  std::array<Vec2, 4> WorldCorners(const UiRect& localRect) const;
  // Where the rectangle lies on the canvas: the bounds of its corners (layout checks compare these).
  UiRect CanvasBounds() const;
  // Whether a screen point (pixels, origin top left) falls inside, rotation and scale included.
  bool ContainsScreenPoint(Vec2 screenPosition) const;

  // Sets anchors, sizeDelta and anchored position together, applied once;
  // values already in place leave the rectangle untouched.
  void Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 anchoredPosition);

  // Writes the layout into the Transform; the UI system also does it for
  // every rectangle each frame, so a resized parent carries its children.
  void Apply();
  // Apply with the parent's rectangle already known.
  void ApplyIn(const UiRect& parentRect);

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override { Apply(); }

 private:
  Vec2 PivotPositionIn(const UiRect& parentRect) const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100.f, 100.f};
};

// Conversions between screen pixels (origin top left, y down) and canvas
// space (origin bottom left, y up, still in screen pixels).
Vec2 ScreenToCanvasSpace(Vec2 screenPosition);
Vec2 CanvasSpaceToScreen(Vec2 canvasPosition);

}  // namespace engine
