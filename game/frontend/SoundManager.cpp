#include "frontend/SoundManager.h"

namespace game {

engine::AudioSource* SoundManager::PlaySfx(SfxType /*type*/, float /*volume*/, bool /*isLoop*/) { return nullptr; }

}  // namespace game
