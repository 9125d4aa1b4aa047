/*
 * Holds the view settings of a camera and picks the main one; views are built on demand from the
 * transform and the current screen size.
 */
#include "engine/Render/Camera.h"

#include <nlohmann/json.hpp>

#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/World.h"

namespace engine {

void Camera::SetOrthographicSize(float size) {
  // View conversions divide by this size; the negated test also rejects NaN.
  if (!(size > 0.f)) {
    ReportProgrammerError("a camera's orthographic size must be positive");
    return;
  }
  orthographicSize_ = size;
}

CameraView Camera::View() const {
  return {GetTransform().Position(), orthographicSize_, Screen::Width(), Screen::Height()};
}

Camera* Camera::Main() {
  Camera* first = nullptr;
  for (auto* camera : World::Get().FindObjectsOfType<Camera>()) {
    if (!camera->IsActiveAndEnabled()) continue;
    if (camera->GetEntity().CompareTag("MainCamera")) return camera;
    // Remembered only as a fallback, since a tagged camera may still follow.
    if (!first) first = camera;
  }
  return first;
}

void Camera::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "Camera");
  // Read into a local so that a rejected size leaves the camera's own unchanged.
  float size = orthographicSize_;
  reader.Read("orthographicSize", size);
  if (!(size > 0.f)) throw std::runtime_error("orthographicSize must be positive");
  orthographicSize_ = size;
  reader.Read("backgroundColor", background_);
}

}  // namespace engine
