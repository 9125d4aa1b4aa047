#include "Render/Renderer.h"

#include <nlohmann/json.hpp>

#include "Core/Log.h"
#include "Scene/Entity.h"

namespace engine {

void Renderer::SetSortingLayer(std::string_view layer) {
  int index = SortingLayers::IndexOf(layer);
  if (index < 0) {
    ReportProgrammerError("unknown sorting layer '" + std::string(layer) + "'");
    return;
  }
  sortingLayer_ = std::string(layer);
  layerIndex_ = index;
}

Bounds Renderer::GetBounds() const { return {GetTransform().Position(), {}}; }

void Renderer::LoadFields(const nlohmann::json& fields) {
  if (fields.contains("sortingLayer")) {
    auto layer = fields["sortingLayer"].get<std::string>();
    if (SortingLayers::IndexOf(layer) < 0) throw std::runtime_error("unknown sorting layer '" + layer + "'");
    SetSortingLayer(layer);
  }
  if (fields.contains("sortingOrder")) SetSortingOrder(fields["sortingOrder"].get<int>());
}

}  // namespace engine
