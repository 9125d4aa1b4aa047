#pragma once
#include "engine/Core/Math.h"

namespace engine {

// One pointer event, in screen pixels (origin top left).
struct PointerEvent {
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;  // since the previous event of this press
};

// Components that answer taps implement this; the UI system gives a press
// to the nearest one at or above the graphic that was hit.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  // The held pointer left or re-entered the pressed element.
  virtual void OnPointerExit(const PointerEvent& /*event*/) {}
  virtual void OnPointerEnter(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  // Released over the element it was pressed on, without a drag between.
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
};

// Components that follow a moving press (scroll views). Once a press moves
// beyond the drag threshold, the nearest one above the hit graphic takes it
// over and the pressed element gets no click.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  virtual void OnEndDrag(const PointerEvent& /*event*/) {}
};

// Layout components arrange their children's rectangles; the UI system
// calls them top down each frame before taps and drawing.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void Arrange() = 0;
};

}  // namespace engine
