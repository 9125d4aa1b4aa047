#include "Render/RenderComponents.h"

#include "Render/Animator.h"
#include "Render/Camera.h"
#include "Render/ParticleSystem.h"
#include "Render/SpriteRenderer.h"
#include "Scene/Templates.h"

namespace engine {

void RegisterRenderComponents() {
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<Animator>("Animator");
}

}  // namespace engine
