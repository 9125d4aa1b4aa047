#pragma once
#include <map>
#include <vector>

#include "engine/Audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine::detail {

struct MixerSpec {
  int frequency = 44100;
  int mixChannels = 32;
  int bufferFrames = 1024;
};

// Sound through SDL_mixer: effects as decoded chunks on mixing channels, music
// streamed from its file. Samples are decoded on first play and kept.
class MixerAudioBackend final : public AudioBackend {
 public:
  // Opens the default device; throws std::runtime_error with SDL's reason.
  explicit MixerAudioBackend(const MixerSpec& spec);
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  VoiceId Play(const AudioClip& clip, float volume, bool loop, AudioChannel channel) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void StopAll() override;

 private:
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  _Mix_Music* MusicFor(const AudioClip& clip);
  // Which voice holds a channel: a voice id carries its channel in its low bits.
  int ChannelOf(VoiceId voice) const;

  std::map<const AudioClip*, Mix_Chunk*> chunks_;
  std::map<const AudioClip*, _Mix_Music*> music_;
  std::vector<VoiceId> channelVoice_;
  VoiceId musicVoice_ = 0;
  VoiceId nextSerial_ = 1;
};

}  // namespace engine::detail
