/*
 * Walks a canvas's entity tree, placing rectangles and adding one UiNode per enabled graphic,
 * parents before children. Walk passes its UiNode by value as inherited state: alpha, the raycast
 * flags and the clip narrow on the way down, and one sibling's changes never reach another. Each
 * call collects afresh; what stays between calls here is the per-engine set of names already
 * reported. FindByPath is a separate lookup helper, while CanvasBounds also serves the walk when
 * it meets a mask.
 */
#include "engine/UI/UiTree.h"

#include <algorithm>
#include <set>

#include "engine/Core/EngineOwned.h"
#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/PointerEvents.h"

namespace engine::detail {
namespace {

struct ReportedElements {
  std::set<std::string> names;
};

// Disjoint rectangles give a zero size, not a negative one: x 0..10 against 15..20 has lo 15 and
// hi 10, so the width is 0.
UiRect Intersect(const UiRect& a, const UiRect& b) {
  Vec2 lo{std::max(a.x, b.x), std::max(a.y, b.y)};
  Vec2 hi{std::min(a.x + a.width, b.x + b.width), std::min(a.y + a.height, b.y + b.height)};
  return {lo.x, lo.y, std::max(0.f, hi.x - lo.x), std::max(0.f, hi.y - lo.y)};
}

// A graphic placed without a rectangle is reported once, not every frame.
void ReportMissingRect(const Entity& entity) {
  auto& reported = Owned<ReportedElements>::Get().names;
  // Keyed by entity name, so two elements that share a name give one report between them.
  if (reported.insert(entity.Name()).second) {
    ReportProgrammerError("UI element without a RectTransform is skipped: " + entity.Name());
  }
}

// Top down, so each rectangle is placed in its parent's, already known
// (`parentRect`; none for the canvas).
void Walk(Entity& entity, UiNode state, const UiRect* parentRect, std::vector<UiNode>& out) {
  if (!entity.ActiveSelf() || entity.IsDestroyed()) return;
  auto* rect = entity.GetComponent<RectTransform>();
  // Without a rectangle there is nothing to place children in, so the whole branch ends here,
  // reported only when this entity itself has a graphic.
  if (!rect) {
    if (entity.GetComponent<Graphic>()) ReportMissingRect(entity);
    return;
  }
  if (parentRect) {
    rect->ApplyIn(*parentRect);
  } else {
    rect->Apply();
  }
  auto ownRect = [&] { return parentRect ? rect->RectIn(*parentRect) : rect->Rect(); };
  for (auto& c : entity.Components()) {
    auto* group = ComponentCast<CanvasGroup>(c.get());
    if (!group || !group->IsActiveAndEnabled()) continue;
    // Groups combine downwards: 0.5 inside 0.5 leaves 0.25. The two flags can only be switched
    // off, so an inner group cannot bring back what an outer one disabled.
    state.alpha *= group->Alpha();
    state.interactable = state.interactable && group->Interactable();
    state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
  }
  // A hidden group that takes no taps has nothing to draw or hit: its tree is
  // laid out again the frame it shows, before anything is drawn.
  if (state.alpha <= 0.f && !state.blocksRaycasts) return;
  UiRect own = ownRect();
  // Runs before this entity's graphics are listed, so a mask clips its own graphic as well as its
  // children.
  if (auto* mask = entity.GetComponent<RectMask>(); mask && mask->IsActiveAndEnabled()) {
    UiRect bounds = CanvasBounds(*rect, own);
    state.clip = state.clipped ? Intersect(state.clip, bounds) : bounds;
    state.clipped = true;
  }
  bool arranged = false;
  for (auto& c : entity.Components()) {
    auto* layout = ComponentCast<LayoutController>(c.get());
    if (!layout || !c->IsActiveAndEnabled()) continue;
    layout->Arrange();
    arranged = true;
  }
  // A layout may have resized its own rectangle.
  if (arranged) own = ownRect();
  for (auto& c : entity.Components()) {
    auto* graphic = ComponentCast<Graphic>(c.get());
    if (!graphic || !graphic->IsActiveAndEnabled()) continue;
    UiNode node = state;
    node.graphic = graphic;
    node.rect = rect;
    node.localRect = own;
    out.push_back(node);
  }
  // By index: nothing here reorders siblings, and a copy per entity costs
  // an allocation every frame.
  const auto& children = entity.Children();
  // The entity's own graphics are already in the list, so a parent draws beneath its children and
  // an earlier sibling beneath a later one.
  for (std::size_t i = 0; i < children.size(); ++i) Walk(*children[i], state, &own, out);
}

}  // namespace

std::shared_ptr<void> AdoptUiReports() { return Adopt<ReportedElements>(); }

Entity* FindByPath(Entity& from, const std::string& path) {
  if (path.find('/') == std::string::npos) return from.FindChild(path);
  Entity* at = &from;
  std::size_t start = 0;
  // "Viewport/Content" finds the slash at 8, takes "Viewport", restarts at 9 and takes "Content".
  // Here each name must be a direct child. After a trailing slash start equals the size, which
  // substr accepts, and an empty name is looked up.
  while (at && start <= path.size()) {
    std::size_t end = path.find('/', start);
    std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    Entity* next = nullptr;
    for (auto* child : at->Children()) {
      if (child->Name() == name && !child->IsDestroyed()) {
        next = child;
        break;
      }
    }
    at = next;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return at;
}

UiRect CanvasBounds(const RectTransform& rect, const UiRect& localRect) {
  auto corners = rect.WorldCorners(localRect);
  // Starting from a real corner, not from zero, keeps the box from stretching to the origin when
  // the rectangle lies away from it.
  Vec2 lo = corners[0], hi = corners[0];
  for (auto& p : corners) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {

void CollectInto(Canvas& canvas, std::vector<UiNode>& nodes) {
  canvas.Refresh();
  UiNode state;
  state.canvas = &canvas;
  Walk(canvas.GetEntity(), state, nullptr, nodes);
}

}  // namespace

std::vector<UiNode> LayoutAndCollect(Canvas& canvas) {
  std::vector<UiNode> nodes;
  CollectInto(canvas, nodes);
  return nodes;
}

std::vector<UiNode> LayoutAndCollect() {
  std::vector<UiNode> nodes;
  // Canvases are appended one after another, so the topmost graphic is at the end of the list.
  for (auto* canvas : Canvas::SortedCanvases()) CollectInto(*canvas, nodes);
  return nodes;
}

}  // namespace engine::detail
