/*
 * Keeps a renderer's sorting layer as a name and an index, set together so that they agree.
 */
#include "engine/Render/Renderer.h"

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"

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
  FieldReader reader(fields, "Renderer");
  std::string layer = sortingLayer_;
  reader.Read("sortingLayer", layer);
  if (layer != sortingLayer_) {
    // Checked here so that a bad name in data throws; SetSortingLayer would only report it and
    // keep the old layer. The sorting order is then left unread.
    if (SortingLayers::IndexOf(layer) < 0) throw std::runtime_error("unknown sorting layer '" + layer + "'");
    SetSortingLayer(layer);
  }
  reader.Read("sortingOrder", sortingOrder_);
}

}  // namespace engine
