/*
 * Fits a UI tree to the screen and paints it. Refresh sizes the root rectangle in reference units
 * and scales it back up to pixels; Draw takes the laid-out nodes from detail::LayoutAndCollect,
 * drops those out of view and lets the other graphics draw themselves, with clips pushed around
 * them. SortedCanvases and ReceivesTaps tell which canvases lie on top and which take taps.
 */
#include "engine/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Render/Painter.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/World.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiTree.h"

namespace engine {
namespace {

Rect ToScreenRect(const UiRect& r) {
  // UI rectangles measure y from the bottom, screen rectangles from the top: at screen height
  // 1920, y 100 with height 200 becomes y 1620.
  return {r.x, static_cast<float>(Screen::Height()) - (r.y + r.height), r.width, r.height};
}

bool Overlaps(const UiRect& a, const UiRect& b) {
  // Touching edges count as overlap.
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

}  // namespace

Canvas::Canvas() { SetSortingLayer("UI"); }

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  // Zero or negative sizes would break the division or the logarithm, so the scale is then 1.
  if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  float logWidth = std::log2(screen.x / reference.x);
  float logHeight = std::log2(screen.y / reference.y);
  // Blending logarithms gives a geometric mean: 1080x2400 against 1080x1920 has ratios 1 and 1.25,
  // so a match of 0.5 gives about 1.118, the square root of 1.25.
  return std::exp2(Lerp(logWidth, logHeight, std::clamp(match, 0.f, 1.f)));
}

float Canvas::ScaleFactor() const {
  return ScaleFactorFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())},
                        referenceResolution_, matchWidthOrHeight_);
}

void Canvas::Refresh() {
  Entity& entity = GetEntity();
  if (entity.Parent() && !misplacedReported_) {
    misplacedReported_ = true;
    ReportProgrammerError("a Canvas must be on a root entity: " + entity.Name());
  }
  auto* rect = entity.GetComponent<RectTransform>();
  if (!rect) rect = &entity.AddComponent<RectTransform>();
  float scale = ScaleFactor();
  Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  // The position set below is the screen's centre, so the pivot must be central for the rectangle
  // to cover the screen.
  if (rect->Pivot() != Vec2{0.5f, 0.5f}) rect->SetPivot({0.5f, 0.5f});
  Vec2 size = screen / scale;
  if (rect->SizeDelta() != size) rect->SetSizeDelta(size);
  auto& t = GetTransform();
  t.SetLocalPosition(screen * 0.5f);
  t.SetLocalRotation(0.f);
  t.SetLocalScale({scale, scale});
}

std::vector<Canvas*> Canvas::SortedCanvases() {
  // The same order the render system draws renderers in.
  std::vector<Canvas*> canvases;
  for (auto* canvas : World::Get().FindObjectsOfType<Canvas>()) {
    if (canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
  }
  // Stable, so canvases equal in layer and order keep the order FindObjectsOfType gave them.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->SortingLayerIndex() != b->SortingLayerIndex()) return a->SortingLayerIndex() < b->SortingLayerIndex();
    return a->SortingOrder() < b->SortingOrder();
  });
  return canvases;
}

bool Canvas::ReceivesTaps() const {
  for (auto* raycaster : GetEntity().GetComponents<CanvasRaycaster>()) {
    if (raycaster->IsActiveAndEnabled()) return true;
  }
  return false;
}

void Canvas::Draw(Painter& painter, const CameraView& /*view*/) {
  auto nodes = detail::LayoutAndCollect(*this);
  const UiRect screen{0.f, 0.f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  bool clipping = false;
  UiRect clip;
  for (auto& node : nodes) {
    // What cannot show is skipped: a scroll view's pages out of view, a toast resting off screen.
    UiRect bounds = detail::CanvasBounds(*node.rect, node.localRect);
    if (!Overlaps(bounds, node.clipped ? node.clip : screen)) continue;
    // At most one clip is pushed at a time. It is swapped only when the next drawn node needs
    // another, so neighbours under one mask share it.
    if (node.clipped != clipping || (clipping && node.clip != clip)) {
      if (clipping) painter.PopClip();
      clipping = node.clipped;
      clip = node.clip;
      if (clipping) painter.PushClip(ToScreenRect(clip));
    }
    node.graphic->Draw(painter, UiDrawState{node.alpha, node.localRect});
  }
  if (clipping) painter.PopClip();
}

void Canvas::LoadFields(const nlohmann::json& fields) {
  Renderer::LoadFields(fields);
  FieldReader reader(fields, "Canvas");
  reader.Read("referenceResolution", referenceResolution_);
  reader.Read("matchWidthOrHeight", matchWidthOrHeight_);
}

}  // namespace engine
