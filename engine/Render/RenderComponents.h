#pragma once

namespace engine {

// Makes the render components known to templates by type name: "Camera",
// "SpriteRenderer", "ParticleSystem", "Animator". Safe to call more than once.
void RegisterRenderComponents();

}  // namespace engine
