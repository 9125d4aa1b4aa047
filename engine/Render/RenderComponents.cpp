/*
 * Registers the four render component types with ComponentRegistry. Constructing a RenderSystem
 * runs this before its backend is built, so a second system registers the same names again.
 */
#include "engine/Render/RenderComponents.h"

#include "engine/Render/Animator.h"
#include "engine/Render/Camera.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/Templates.h"

namespace engine {

void RegisterRenderComponents() {
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<Animator>("Animator");
}

}  // namespace engine
