#include "Render/RenderComponents.h"

#include "Render/Camera.h"
#include "Render/SpriteRenderer.h"
#include "Scene/Templates.h"

namespace engine {

void RegisterRenderComponents() {
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
}

}  // namespace engine
