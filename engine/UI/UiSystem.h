#pragma once
#include <memory>

#include "engine/App/Engine.h"
#include "engine/Core/Math.h"
#include "engine/Scene/Ref.h"

namespace engine {

class Component;
class Graphic;

struct UiSystemDef {
  // How far, in reference units of the pressed canvas, a press must move
  // before a scroll view takes it over as a drag.
  float dragThreshold = 20.f;
};

// Lays out the canvases and routes the pointer to widgets before the
// components' updates (the render system draws the canvases).
// A press goes to the topmost raycast target under it (canvases by sorting
// order, then drawing order within a canvas); a click follows on release
// over the same element.
class UiSystem : public FrameSystem {
 public:
  explicit UiSystem(UiSystemDef def = {});
  ~UiSystem() override;

  void PreUpdate() override;

  // Set when the pointer was over a raycast target at the start of this frame's update.
  bool PointerOverUI() const { return pointerOverUI_; }
  // The topmost raycast target at a screen point, laid out as of now.
  Graphic* RaycastAt(Vec2 screenPosition) const;

 private:
  struct Press;
  void RoutePointer(Graphic* hit);
  UiSystemDef def_;
  std::unique_ptr<Press> press_;
  bool pointerOverUI_ = false;
};

// Questions gameplay asks of the UI.
class UI {
 public:
  // Whether the pointer is over the UI (a widget, a panel, a blocker) this
  // frame, so a tap there is not meant for the game. False without a UiSystem.
  static bool IsPointerOverUI();
  static Graphic* RaycastAt(Vec2 screenPosition);
};

}  // namespace engine
