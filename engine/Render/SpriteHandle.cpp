/*
 * Caches a sprite looked up by name until the generation count changes.
 */
#include "engine/Render/SpriteHandle.h"

#include "engine/Render/Sprite.h"

namespace engine {

void SpriteHandle::SetName(std::string_view name) {
  name_ = std::string(name);
  sprite_ = nullptr;
}

const Sprite* SpriteHandle::Get() const {
  if (name_.empty()) return nullptr;
  if (!sprite_ || generation_ != Sprites::Generation()) {
    sprite_ = &Sprites::Get(name_);
    // Read after the lookup, which can itself load the art folder and change the count.
    generation_ = Sprites::Generation();
  }
  return sprite_;
}

}  // namespace engine
