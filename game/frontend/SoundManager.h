#pragma once
#include <map>
#include <memory>

#include "game/frontend/SfxType.h"
#include "game/frontend/Singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// Stand-in for the front end's sound manager: the same call, one source for
// every effect, clips by kind from game/sound/Sfx.json. The front end's
// manager (pooled sources, the sound setting, music) replaces this file.
class SoundManager : public Singleton<SoundManager> {
 public:
  static constexpr const char* TypeName = "SoundManager";

  // The source that plays, or null when nothing is played (no audio system,
  // no clip for the kind).
  engine::AudioSource* PlaySfx(SfxType type, float volume, bool isLoop);

 protected:
  void Awake() override;

 private:
  std::map<SfxType, std::shared_ptr<engine::AudioClip>> clips_;
  engine::AudioSource* source_ = nullptr;
  bool loaded_ = false;
};

}  // namespace game
