#pragma once
#include <cstdint>

namespace engine {

class AudioClip;

// Effects mix on channels, many at once; music streams, one piece at a time.
enum class AudioChannel { Effects, Music };

// One playing sound; 0 is none.
using VoiceId = std::uint64_t;

// Where sounds go: the SDL mixer in the windowed program, the recording null
// back end headless. Volumes are the audible ones, 0 to 1.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Returns 0 when the sound cannot be played (the reason is logged).
  virtual VoiceId Play(const AudioClip& clip, float volume, bool loop, AudioChannel channel) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void StopAll() = 0;
};

}  // namespace engine
