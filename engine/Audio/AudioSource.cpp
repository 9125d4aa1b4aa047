/*
 * Plays one main clip and any number of overlapping one-shots for an entity through the current
 * AudioSystem's back end. The source keeps only voice ids and looks the system up on each call, so
 * it copes with there being none. Play and PlayOneShot share the checks in PlayableBackend, and
 * volume or mute changes reach sounding voices through ApplyVolume.
 */
#include "engine/Audio/AudioSource.h"

#include <algorithm>

#include "engine/Audio/AudioSystem.h"
#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"

namespace engine {
namespace {

std::shared_ptr<AudioClip> LoadNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  auto* system = AudioSystem::Current();
  if (!system) {
    ReportProgrammerError("AudioSource clip '" + name + "' needs an AudioSystem in the engine");
    return nullptr;
  }
  return system->LoadClip(name);
}

}  // namespace

AudioSource::AudioSource(const AudioSourceDef& def)
    : clip_(LoadNamed(def.clip)),
      volume_(std::clamp(def.volume, 0.f, 1.f)),
      loop_(def.loop),
      mute_(def.mute),
      playOnAwake_(def.playOnAwake),
      channel_(def.channel) {}

// Clamped before it is stored, so `volume_` stays within 0 to 1; the constructor and LoadFields
// keep the same rule.
void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolume();
}

// Each one-shot keeps its own scale, so its loudness can be worked out again: volume 0.5 with
// scale 0.6 gives 0.3, and mute gives 0 while the voice goes on.
void AudioSource::ApplyVolume() {
  auto* system = AudioSystem::Current();
  if (!system) return;
  if (voice_) system->Backend().SetVolume(voice_, Audible(1.f));
  for (auto& shot : oneShots_) system->Backend().SetVolume(shot.voice, Audible(shot.scale));
}

// Returns null when nothing may be played. An inactive source or a clip from an ended system is
// logged; a missing clip or system is passed over silently.
AudioBackend* AudioSource::PlayableBackend(const std::shared_ptr<AudioClip>& clip, const char* what) const {
  if (!IsActiveAndEnabled()) {
    Log::Warning(std::string(what) + " on '" + GetEntity().Name() + "': the source is not active");
    return nullptr;
  }
  auto* system = AudioSystem::Current();
  if (!clip || !system) return nullptr;
  // A system clears the owner of its clips when it ends, so a clip kept beyond that fails this
  // test even if a new system is running.
  if (clip->Owner() != system) {
    Log::Error("sound clip '" + clip->Name() + "' belongs to an audio system that has gone");
    return nullptr;
  }
  return &system->Backend();
}

// When the checks fail, whatever was playing is left alone. Otherwise the old voice is stopped
// first, since its id is about to be overwritten. A failed start stores 0, which means no voice.
void AudioSource::Play() {
  auto* backend = PlayableBackend(clip_, "Play");
  if (!backend) return;
  if (voice_) backend->Stop(voice_);
  voice_ = backend->Play(*clip_, Audible(1.f), loop_, channel_);
}

void AudioSource::Stop() {
  auto* system = AudioSystem::Current();
  if (system) {
    if (voice_) system->Backend().Stop(voice_);
    for (auto& shot : oneShots_) system->Backend().Stop(shot.voice);
  }
  // Forgotten even without a system, so that old ids are not used with a later back end.
  voice_ = 0;
  oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  auto* backend = PlayableBackend(clip, "PlayOneShot");
  if (!backend) return;
  // Finished voices are removed here, which keeps the list from growing with every shot.
  std::erase_if(oneShots_, [backend](const OneShot& shot) { return !backend->IsPlaying(shot.voice); });
  const float scale = std::max(0.f, volumeScale);
  // One-shots never loop and go to the effects channel, even when the source itself is set to
  // music. A 0 from the back end is not recorded.
  if (VoiceId voice = backend->Play(*clip, Audible(scale), false, AudioChannel::Effects)) {
    oneShots_.push_back({voice, scale});
  }
}

// `voice_` keeps its id after a clip runs out, so the back end has to be asked.
bool AudioSource::IsPlaying() const {
  auto* system = AudioSystem::Current();
  return voice_ && system && system->Backend().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "AudioSource");
  std::string clipName;
  reader.Read("clip", clipName);
  // An empty name keeps the present clip, but a name that fails to load replaces it with null.
  if (!clipName.empty()) clip_ = LoadNamed(clipName);
  reader.Read("volume", volume_);
  volume_ = std::clamp(volume_, 0.f, 1.f);
  reader.Read("loop", loop_);
  reader.Read("mute", mute_);
  reader.Read("playOnAwake", playOnAwake_);
  reader.ReadEnum("channel", channel_, {{"Effects", AudioChannel::Effects}, {"Music", AudioChannel::Music}});
}

}  // namespace engine
