#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/Scene/Component.h"
#include "engine/UI/PointerEvents.h"

namespace engine {

class RectTransform;

struct UiPadding {
  float left = 0.f;
  float right = 0.f;
  float top = 0.f;
  float bottom = 0.f;
};

// Common ground of the layouts: the padding and the children they place
// (active children with a rectangle, in sibling order). Layouts own their
// children's anchors and positions; a child's own values are overwritten.
class LayoutGroup : public Component, public LayoutController {
 public:
  UiPadding Padding() const { return padding_; }
  void SetPadding(UiPadding padding) { padding_ = padding; }
  // When set, the layout resizes its own rectangle to hold its children.
  bool FitContent() const { return fitContent_; }
  void SetFitContent(bool fit) { fitContent_ = fit; }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  std::vector<RectTransform*> LaidOutChildren() const;
  RectTransform& OwnRect() const;
  // Places a child so that its rectangle's top-left corner is `offset`
  // (x right, y down) from this rectangle's top-left corner.
  static void PlaceFromTopLeft(RectTransform& child, Vec2 offset, Vec2 size);

  UiPadding padding_;
  bool fitContent_ = false;
};

}  // namespace engine
