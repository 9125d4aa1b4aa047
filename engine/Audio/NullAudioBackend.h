#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio/AudioBackend.h"

namespace engine {

struct AudioPlayRecord {
  std::string clip;
  float volume = 0.f;  // audible: 0 when muted
  bool loop = false;
  AudioChannel channel = AudioChannel::Effects;
  double time = 0.0;  // real seconds since the engine started
};

// Plays nothing and writes down what would be heard. A voice lasts its clip's
// length in real time (for ever when looping), as it would on a device.
class NullAudioBackend final : public AudioBackend {
 public:
  VoiceId Play(const AudioClip& clip, float volume, bool loop, AudioChannel channel) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void StopAll() override;

  const std::vector<AudioPlayRecord>& Plays() const { return plays_; }
  void ClearPlays() { plays_.clear(); }
  // The volume a voice is heard at now; nothing once it has ended.
  std::optional<float> AudibleVolume(VoiceId voice) const;
  // The volume of the music playing now, if any.
  std::optional<float> MusicVolume() const { return AudibleVolume(music_); }

 private:
  struct Voice {
    double start = 0.0;
    double length = 0.0;
    bool loop = false;
    float volume = 0.f;
  };
  std::map<VoiceId, Voice> voices_;
  std::vector<AudioPlayRecord> plays_;
  VoiceId next_ = 1;
  VoiceId music_ = 0;
};

}  // namespace engine
