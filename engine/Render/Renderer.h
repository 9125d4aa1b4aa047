#pragma once
#include <string>
#include <string_view>

#include "engine/Render/RenderTypes.h"
#include "engine/Scene/Component.h"

namespace engine {

class Painter;
struct CameraView;

enum class RenderSpace { World, Screen };

// Base of everything the RenderSystem draws: sprites, particles, and screen
// space drawers such as a UI canvas. Each frame the enabled renderers of
// active entities are drawn by sorting layer, then order in layer, then
// creation order. A disabled renderer is hidden.
class Renderer : public Component {
 public:
  const std::string& SortingLayer() const { return sortingLayer_; }
  // An unknown layer name is a programmer error; the renderer stays on its layer.
  void SetSortingLayer(std::string_view layer);
  int SortingLayerIndex() const { return layerIndex_; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  virtual RenderSpace Space() const { return RenderSpace::World; }
  // The world-space box this renderer covers; a point at its position when it draws nothing.
  virtual Bounds GetBounds() const;
  // World renderers map through `view`; screen renderers draw in screen pixels.
  virtual void Draw(Painter& painter, const CameraView& view) = 0;
  // Hides everything sorted below it: those renderers are not drawn at all.
  virtual bool CoversFrame() const { return false; }

  // {"sortingLayer": "Default", "sortingOrder": 0}
  void LoadFields(const nlohmann::json& fields) override;

 private:
  std::string sortingLayer_ = "Default";
  int layerIndex_ = SortingLayers::DefaultIndex;
  int sortingOrder_ = 0;
};

}  // namespace engine
