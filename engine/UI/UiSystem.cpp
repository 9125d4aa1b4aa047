/*
 * Lays out the UI each frame, finds the graphic under the pointer and turns mouse state into
 * handler calls. PreUpdate passes the hit to RoutePointer, which keeps one Press from button down
 * to release. A press stays with its PointerHandler and may end in a click, or passes to a
 * DragHandler once the pointer moves beyond the threshold. Handlers are kept as Refs, because a
 * callback may destroy them.
 */
#include "engine/UI/UiSystem.h"

#include "engine/App/Input.h"
#include "engine/Scene/Entity.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/PointerEvents.h"
#include "engine/UI/UiComponents.h"
#include "engine/UI/UiTree.h"

namespace engine {
namespace {

// The nearest live component of interface T at or above an entity.
template <class T>
Component* FindHandler(Entity& start) {
  // Climbing the parents lets a hit on a child reach the handler above it; inactive or disabled
  // handlers are passed over.
  for (Entity* e = &start; e; e = e->Parent()) {
    for (auto& c : e->Components()) {
      if (ComponentCast<T>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    }
  }
  return nullptr;
}

template <class T>
T* As(const Ref<Component>& ref) {
  return ComponentCast<T>(ref.Get());
}

Graphic* Raycast(const std::vector<detail::UiNode>& nodes, Vec2 screenPosition) {
  Vec2 canvasPoint = ScreenToCanvasSpace(screenPosition);
  // Goes backwards, so where graphics overlap the one collected last wins.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const auto& node = *it;
    if (!node.graphic->RaycastTarget() || !node.blocksRaycasts) continue;
    if (!node.canvas->ReceivesTaps()) continue;
    if (node.clipped && !node.clip.Contains(canvasPoint)) continue;
    if (node.graphic->HitTest(screenPosition)) return node.graphic;
  }
  return nullptr;
}

}  // namespace

// A default Press means no press is under way. The pressed and dragger components may sit on
// different entities, and over remembers the last state so that enter and exit fire only on a
// change.
struct UiSystem::Press {
  bool active = false;
  bool dragging = false;
  bool over = false;
  Vec2 pressPosition;
  Vec2 lastPosition;
  float threshold = 0.f;
  Ref<Component> pressed;  // a PointerHandler
  Ref<Component> dragger;  // a DragHandler
};

UiSystem::UiSystem(UiSystemDef def) : def_(def), press_(std::make_unique<Press>()) { RegisterUiComponents(); }
// Defined here because unique_ptr needs the complete Press type to delete it.
UiSystem::~UiSystem() = default;

void UiSystem::PreUpdate() {
  auto nodes = detail::LayoutAndCollect();
  Graphic* hit = Raycast(nodes, Input::MousePosition());
  pointerOverUI_ = hit != nullptr;
  RoutePointer(hit);
}

void UiSystem::RoutePointer(Graphic* hit) {
  auto& press = *press_;
  const Vec2 position = Input::MousePosition();
  auto handlerUnderPointer = [&]() -> Component* { return hit ? FindHandler<PointerHandler>(hit->GetEntity()) : nullptr; };

  if (Input::GetMouseButtonDown()) {
    press = Press{};
    press.active = true;
    press.pressPosition = press.lastPosition = position;
    // A press on empty space still becomes active but has no handlers, so sliding onto a button
    // afterwards does not press it.
    if (hit) {
      Canvas* canvas = hit->GetCanvas();
      // Scaled to screen pixels: a threshold of 10 on a canvas with scale factor 2 becomes 20.
      press.threshold = def_.dragThreshold * (canvas ? canvas->ScaleFactor() : 1.f);
      if (auto* handler = handlerUnderPointer()) press.pressed = MakeRef(handler);
      if (auto* dragger = FindHandler<DragHandler>(hit->GetEntity())) press.dragger = MakeRef(dragger);
      press.over = true;
      if (auto* handler = As<PointerHandler>(press.pressed)) handler->OnPointerDown({position, position, {}});
    }
  }
  if (!press.active) return;

  PointerEvent event{position, press.pressPosition, position - press.lastPosition};
  if (!press.dragging && press.dragger && (position - press.pressPosition).Length() > press.threshold) {
    press.dragging = true;
    // The drag takes the press over: the pressed element lets go without a click.
    if (auto* handler = As<PointerHandler>(press.pressed)) {
      if (press.over) handler->OnPointerExit(event);
      handler->OnPointerUp(event);
    }
    press.pressed.Reset();
    if (auto* dragger = As<DragHandler>(press.dragger)) {
      // The delta covers the whole way from the press, so the distance used up by the threshold is
      // not lost: pressed at x 100 and now at 112, it is 12. OnDrag starts on a later frame.
      dragger->OnBeginDrag({position, press.pressPosition, position - press.pressPosition});
    }
  } else if (press.dragging) {
    if (auto* dragger = As<DragHandler>(press.dragger); dragger && event.delta != Vec2{}) dragger->OnDrag(event);
  } else if (auto* handler = As<PointerHandler>(press.pressed)) {
    bool over = handlerUnderPointer() == press.pressed.Get();
    if (over != press.over) {
      press.over = over;
      if (over) {
        handler->OnPointerEnter(event);
      } else {
        handler->OnPointerExit(event);
      }
    }
  }
  press.lastPosition = position;

  // The second test ends a press whose button is no longer held even without an up event. Down and
  // up within one frame are both handled in this call.
  if (Input::GetMouseButtonUp() || !Input::GetMouseButton()) {
    if (press.dragging) {
      if (auto* dragger = As<DragHandler>(press.dragger)) dragger->OnEndDrag(event);
    } else if (auto* handler = As<PointerHandler>(press.pressed)) {
      handler->OnPointerUp(event);
      // The handler may be gone after its own up call.
      if (press.pressed && handlerUnderPointer() == press.pressed.Get()) handler->OnPointerClick(event);
    }
    press = Press{};
  }
}

// Runs the layout again on each call, so the answer reflects changes made since PreUpdate.
Graphic* UiSystem::RaycastAt(Vec2 screenPosition) const { return Raycast(detail::LayoutAndCollect(), screenPosition); }

bool UI::IsPointerOverUI() {
  // Checked first, so that Engine::Get is reached only when an engine exists; without an engine or
  // a UiSystem the answer is false.
  if (!Engine::Exists()) return false;
  auto* system = Engine::Get().GetSystem<UiSystem>();
  return system && system->PointerOverUI();
}

Graphic* UI::RaycastAt(Vec2 screenPosition) {
  if (!Engine::Exists()) return nullptr;
  auto* system = Engine::Get().GetSystem<UiSystem>();
  return system ? system->RaycastAt(screenPosition) : nullptr;
}

}  // namespace engine
