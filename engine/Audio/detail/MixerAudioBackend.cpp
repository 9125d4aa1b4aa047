/*
 * Turns play requests into SDL_mixer calls and hands back ids that go stale by themselves. Play
 * builds an id from a rising serial and the slot used; SetVolume, Stop and IsPlaying turn it back
 * into a slot through ChannelOf, which refuses an id whose slot has since passed to another voice.
 * Clips are loaded once into two caches that live until the destructor, which must free them
 * before the mixer closes.
 */
#include "engine/Audio/detail/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/Audio/AudioClip.h"
#include "engine/Core/Log.h"

namespace engine::detail {
namespace {

// An id is serial * 1024 + slot: serial 3 on channel 5 gives 3077, and 3077 % 1024 is 5 again.
// Serials start at 1, so no voice gets 0, the answer for a failed Play.
constexpr VoiceId ChannelSlots = 1024;

// SDL keeps process-wide state (a D-Bus connection) until SDL_Quit; the last
// subsystem user to leave lets it go.
void LeaveSdlAudio() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}
constexpr int MusicSlot = ChannelSlots - 1;

// The added half rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 and then 90,
// where a bare cast would give 89.
int ToMixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

MixerAudioBackend::MixerAudioBackend(const MixerSpec& spec) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    // The text is copied before the clean-up, which may change SDL's error. The destructor does
    // not run when a constructor throws, so SDL has to be left here.
    std::string reason = SDL_GetError();
    LeaveSdlAudio();
    throw std::runtime_error(reason);
  }
  if (Mix_OpenAudio(spec.frequency, MIX_DEFAULT_FORMAT, 2, spec.bufferFrames) != 0) {
    std::string reason = Mix_GetError();
    LeaveSdlAudio();
    throw std::runtime_error(reason);
  }
  // At most 1023 channels, numbered 0 to 1022, so no effect can land on the music slot.
  const int channels = Mix_AllocateChannels(std::clamp(spec.mixChannels, 1, MusicSlot));
  channelVoice_.assign(static_cast<std::size_t>(channels), 0);
}

MixerAudioBackend::~MixerAudioBackend() {
  StopAll();
  for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
  for (auto& [clip, music] : music_) Mix_FreeMusic(music);
  Mix_CloseAudio();
  LeaveSdlAudio();
}

// The key is the clip's address, so two AudioClip objects for one file are decoded separately. A
// failure is not cached: the next Play tries and logs again.
Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
  if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(clip.Path().string().c_str());
  if (!chunk) {
    Log::Error("sound clip '" + clip.Name() + "' cannot be decoded: " + Mix_GetError());
    return nullptr;
  }
  chunks_[&clip] = chunk;
  return chunk;
}

_Mix_Music* MixerAudioBackend::MusicFor(const AudioClip& clip) {
  if (auto it = music_.find(&clip); it != music_.end()) return it->second;
  Mix_Music* music = Mix_LoadMUS(clip.Path().string().c_str());
  if (!music) {
    Log::Error("music clip '" + clip.Name() + "' cannot be opened: " + Mix_GetError());
    return nullptr;
  }
  music_[&clip] = music;
  return music;
}

int MixerAudioBackend::ChannelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  const int slot = static_cast<int>(voice % ChannelSlots);
  if (slot == MusicSlot) return voice == musicVoice_ ? MusicSlot : -1;
  if (slot >= static_cast<int>(channelVoice_.size()) || channelVoice_[slot] != voice) return -1;
  return slot;
}

VoiceId MixerAudioBackend::Play(const AudioClip& clip, float volume, bool loop, AudioChannel channel) {
  if (channel == AudioChannel::Music) {
    Mix_Music* music = MusicFor(clip);
    // Returning before the halt lets the current music carry on when the new clip cannot be
    // opened.
    if (!music) return 0;
    Mix_HaltMusic();
    Mix_VolumeMusic(ToMixVolume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
      Log::Error("music clip '" + clip.Name() + "' cannot be played: " + Mix_GetError());
      return 0;
    }
    musicVoice_ = nextSerial_++ * ChannelSlots + MusicSlot;
    return musicVoice_;
  }
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return 0;
  // Group -1 means all channels; the answer is -1 when none is free, and no playing sound is cut
  // off to make room.
  const int free = Mix_GroupAvailable(-1);
  if (free < 0) {
    Log::Warning("every mixing channel is busy; '" + clip.Name() + "' is not played");
    return 0;
  }
  // The volume is set first so the sound never starts loud.
  Mix_Volume(free, ToMixVolume(volume));
  if (Mix_PlayChannel(free, chunk, loop ? -1 : 0) < 0) {
    Log::Error("sound clip '" + clip.Name() + "' cannot be played: " + Mix_GetError());
    return 0;
  }
  const VoiceId voice = nextSerial_++ * ChannelSlots + static_cast<VoiceId>(free);
  channelVoice_[free] = voice;
  return voice;
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
  const int channel = ChannelOf(voice);
  if (channel == MusicSlot) {
    Mix_VolumeMusic(ToMixVolume(volume));
  } else if (channel >= 0) {
    Mix_Volume(channel, ToMixVolume(volume));
  }
}

void MixerAudioBackend::Stop(VoiceId voice) {
  const int channel = ChannelOf(voice);
  if (channel == MusicSlot) {
    Mix_HaltMusic();
    musicVoice_ = 0;
  } else if (channel >= 0) {
    Mix_HaltChannel(channel);
    channelVoice_[channel] = 0;
  }
}

// A finished effect keeps its entry in channelVoice_ until its channel is reused, so the mixer
// must be asked as well.
bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
  const int channel = ChannelOf(voice);
  if (channel == MusicSlot) return Mix_PlayingMusic() != 0;
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::StopAll() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
  musicVoice_ = 0;
}

}  // namespace engine::detail
