#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "engine/Core/Listeners.h"
#include "engine/UI/PointerEvents.h"

namespace engine {

class RectTransform;

enum class ScrollAxis { Horizontal, Vertical };
enum class PageTransition { Animate, Instant };
// Clamped stops the content at its ends; Elastic lets a drag pull it past
// them against a growing resistance and springs it back on release.
enum class ScrollMovement { Clamped, Elastic };

// Scrolls a content rectangle inside a viewport along one axis by dragging,
// clamped to the content's ends, gliding on after a release. The content
// must be a child of the viewport (by default the scroll view's own
// entity); put a RectMask on the viewport to clip it. The normalized
// position runs 0 to 1: left to right, or bottom to top; an elastic view
// pulled past an end reports values beyond them.
//
// Paged: the content's children are pages. A release snaps to the nearest
// page, or to the next one in the direction of a quick flick; with
// pagesFillViewport each page is made as wide (or tall) as the viewport.
class ScrollView : public Component, public DragHandler, public LayoutController {
 public:
  ScrollAxis Axis() const { return axis_; }
  void SetAxis(ScrollAxis axis) { axis_ = axis; }
  ScrollMovement Movement() const { return movement_; }
  void SetMovement(ScrollMovement movement) { movement_ = movement; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool inertia) { inertia_ = inertia; }
  bool Paged() const { return paged_; }
  void SetPaged(bool paged) { paged_ = paged; }

  RectTransform* Content() const;
  RectTransform* Viewport() const;
  void SetContent(RectTransform* content);
  void SetViewport(RectTransform* viewport);

  // Along the axis; the other component is 0.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);
  float NormalizedOffset() const;  // the axis component alone
  void SetNormalizedOffset(float value);
  Listeners<Vec2>& OnValueChanged() { return onValueChanged_; }

  int PageCount() const;
  // The page nearest to the viewport's start edge.
  int CurrentPage() const { return currentPage_; }
  void GoToPage(int page, PageTransition transition = PageTransition::Animate);
  Listeners<int>& OnPageChanged() { return onPageChanged_; }
  bool IsSettling() const { return settling_; }

  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void Arrange() override;
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Start() override { lastFraction_ = Fraction(); }
  void LateUpdate() override;

 private:
  struct Span {
    float contentStart = 0.f;  // content's start edge along the axis, viewport space
    float scrollable = 0.f;    // how far the content can move
    float viewStart = 0.f;
    float viewLength = 0.f;
  };
  Span Measure() const;
  float Fraction() const;  // 0 at the start edge, 1 at the far end; beyond when pulled past
  // How far the content is pulled past an end: positive past the start.
  float Overshoot() const;
  enum class Bounds { Clamp, Stretch };
  void MoveBy(float along, Bounds bounds = Bounds::Clamp);
  void MoveTo(float fraction, Bounds bounds = Bounds::Clamp);
  float PageFraction(int page) const;
  int NearestPage() const;
  void Changed();

  ScrollAxis axis_ = ScrollAxis::Horizontal;
  ScrollMovement movement_ = ScrollMovement::Clamped;
  float elasticity_ = 0.1f;  // seconds in which a pulled view springs most of the way back
  bool paged_ = false;
  bool pagesFillViewport_ = false;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;  // velocity kept after one second
  float snapDuration_ = 0.25f;
  float flickSpeed_ = 600.f;  // reference units per second
  std::string contentPath_;
  std::string viewportPath_;
  mutable Ref<RectTransform> content_;
  mutable Ref<RectTransform> viewport_;
  mutable bool resolved_ = false;

  bool dragging_ = false;
  float velocity_ = 0.f;  // along the axis, viewport units per second
  int dragStartPage_ = 0;
  bool settling_ = false;
  float settleFrom_ = 0.f;
  int settlePage_ = 0;
  float settleTime_ = 0.f;
  float lastFraction_ = -1.f;
  int currentPage_ = 0;
  Listeners<Vec2> onValueChanged_;
  Listeners<int> onPageChanged_;
};

}  // namespace engine
