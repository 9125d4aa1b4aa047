#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio/AudioBackend.h"
#include "engine/Scene/Component.h"

namespace engine {

class AudioClip;

struct AudioSourceDef {
  std::string clip;  // a name under the sound folder; empty for none
  float volume = 1.f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;  // plays each time the source becomes active
  AudioChannel channel = AudioChannel::Effects;
};

// Plays a clip on its entity. A source plays only while active and enabled:
// switching it off stops it. Mute silences without stopping.
class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(const AudioSourceDef& def);

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }  // used by the next Play
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // 0 to 1; heard at once
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }  // used by the next Play
  bool Mute() const { return mute_; }
  void SetMute(bool mute);  // heard at once
  AudioChannel Channel() const { return channel_; }
  void SetChannel(AudioChannel channel) { channel_ = channel; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Starts the clip from the beginning, replacing what this source played.
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Plays a clip once over whatever plays, at the source's volume times the scale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);
  // Whether the clip started by Play is still sounding (one-shots do not count).
  bool IsPlaying() const;
  VoiceId Voice() const { return voice_; }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OneShot {
    VoiceId voice = 0;
    float scale = 1.f;
  };
  AudioBackend* PlayableBackend(const std::shared_ptr<AudioClip>& clip, const char* what) const;
  float Audible(float scale) const { return mute_ ? 0.f : volume_ * scale; }
  void ApplyVolume();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = false;
  AudioChannel channel_ = AudioChannel::Effects;
  VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
