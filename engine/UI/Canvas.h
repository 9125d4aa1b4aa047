#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Render/Renderer.h"

namespace engine {

// The root of a UI tree, drawn in screen space on the "UI" sorting layer by
// default, so over the game. Its rectangle fills the screen in reference
// units: the scale factor blends the width and height ratios of the screen
// to the reference resolution (geometrically, by matchWidthOrHeight: 0
// follows the width, 1 the height). Canvases are drawn, and take taps, in
// the renderers' order: sorting layer, sorting order, then creation, the
// later above. It must sit on a root entity.
class Canvas : public Renderer {
 public:
  Canvas();

  Vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
  float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float m) { matchWidthOrHeight_ = m; }

  // Screen pixels per reference unit at the current screen size.
  float ScaleFactor() const;
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
  // Fits the canvas rectangle and transform to the screen (adds the
  // RectTransform when the entity has none).
  void Refresh();

  // Active, enabled canvases, bottom first.
  static std::vector<Canvas*> SortedCanvases();
  // Whether taps reach this canvas: it needs an enabled CanvasRaycaster.
  bool ReceivesTaps() const;

  // Declares the canvas a full-screen cover (a full-screen ad): nothing sorted
  // below it is drawn, and the frame's cleared background shows where it
  // paints nothing.
  void SetCoversScreen(bool covers) { coversScreen_ = covers; }
  bool CoversFrame() const override { return coversScreen_; }

  RenderSpace Space() const override { return RenderSpace::Screen; }
  void Draw(Painter& painter, const CameraView& view) override;
  void LoadFields(const nlohmann::json& fields) override;

 private:
  Vec2 referenceResolution_{1080.f, 1920.f};
  float matchWidthOrHeight_ = 0.5f;
  bool misplacedReported_ = false;
  bool coversScreen_ = false;
};

// Lets the canvas on the same entity receive taps; disable it to make the
// whole canvas ignore them.
class CanvasRaycaster : public Component {};

}  // namespace engine
