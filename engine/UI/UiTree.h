#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/UI/RectTransform.h"

namespace engine {
class Canvas;
class Entity;
class Graphic;
}  // namespace engine

namespace engine::detail {

// The elements already reported as misplaced, kept per Engine (see EngineOwned.h).
std::shared_ptr<void> AdoptUiReports();

// A graphic as the tree above it leaves it.
struct UiNode {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  const RectTransform* rect = nullptr;  // the graphic's
  UiRect localRect;                     // its Rect() as laid out this walk
  float alpha = 1.f;  // product of the canvas groups above
  bool blocksRaycasts = true;
  bool interactable = true;
  bool clipped = false;
  UiRect clip;  // canvas space, when clipped
};

// Lays out a canvas (rectangles top down, layout controllers before their
// children) and lists its graphics in drawing order, bottom first.
std::vector<UiNode> LayoutAndCollect(Canvas& canvas);
// The same for every active canvas, bottom canvas first.
std::vector<UiNode> LayoutAndCollect();

// A descendant named by a path of child names ("Viewport/Content"); a
// single name is also looked for deeper down. Null when absent.
Entity* FindByPath(Entity& from, const std::string& path);

// The axis-aligned bounds of a rectangle's world corners, in canvas space,
// for its Rect() already known (`localRect`).
UiRect CanvasBounds(const RectTransform& rect, const UiRect& localRect);

}  // namespace engine::detail
