#pragma once
#include "frontend/SfxType.h"
#include "frontend/Singleton.h"

namespace engine {
class AudioSource;
}

namespace game {

// Stand-in for the sound manager of the front end: same call, no pool yet.
// FIXME: plays nothing until the engine's audio module is built; the front
// end's sound manager (clips by kind, pooled sources) replaces this file.
class SoundManager : public Singleton<SoundManager> {
 public:
  static constexpr const char* TypeName = "SoundManager";

  // The source that plays, or null when nothing is played.
  engine::AudioSource* PlaySfx(SfxType type, float volume, bool isLoop);
};

}  // namespace game
