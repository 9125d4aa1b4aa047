#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Listeners.h"
#include "engine/Scene/Ref.h"
#include "engine/Tasks/Task.h"
#include "game/frontend/Singleton.h"
#include "game/frontend/sound/SfxType.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// One designer row: the clip a kind of sound effect plays.
struct SfxMapper {
  SfxType Type = SfxType::ClickUI;
  std::string SfxClip;                     // a generated clip's name
  std::shared_ptr<engine::AudioClip> clip;  // loaded when the manager starts
};

// Plays the game's short sound effects by kind from a fixed pool of audio
// sources made once when it starts, and mutes the background music while
// sound is switched off. It is placed in the home scene with its clips and
// source template; one made on demand has neither and plays nothing.
class SoundManager : public Singleton<SoundManager> {
 public:
  static constexpr const char* TypeName = "SoundManager";

  std::vector<SfxMapper> SfxMappers;
  engine::Ref<engine::AudioSource> bgmAudioSource;
  std::string audioSourcePrefab;  // template of one pooled source
  int poolSize = 10;

  // The source that plays, or null when nothing is played: sound off, no
  // clip for the kind, or every pooled source busy. A looping source stays
  // out of the pool until its user hands it back with ReturnToPool.
  engine::AudioSource* PlaySfx(SfxType type, float volume, bool isLoop);
  // Gives a source back to the pool after `delay` seconds of game time; the
  // caller starts it on a component of its own.
  engine::Task<> ReturnToPool(engine::Ref<engine::AudioSource> audioSource, double delay);

  std::size_t FreeSources() const { return audioPool_.size(); }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::string bgmName_;
  std::deque<engine::Ref<engine::AudioSource>> audioPool_;
  engine::Subscription soundListener_;
};

}  // namespace game
