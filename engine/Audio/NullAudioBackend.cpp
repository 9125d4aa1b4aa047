/*
 * A voice's end is worked out, not signalled: Play stores the start time and clip length, and
 * IsPlaying compares them with the clock when asked. Ended voices stay in the map until the next
 * Play prunes them. The record of plays is separate, so stopping a voice leaves its entry there.
 */
#include "engine/Audio/NullAudioBackend.h"

#include <iterator>

#include "engine/Audio/AudioClip.h"
#include "engine/Core/Time.h"

namespace engine {

VoiceId NullAudioBackend::Play(const AudioClip& clip, float volume, bool loop, AudioChannel channel) {
  const double now = Time::UnscaledTimeSinceStart();
  std::erase_if(voices_, [this](const auto& entry) { return !IsPlaying(entry.first); });
  const VoiceId voice = next_++;
  voices_[voice] = {now, clip.Length(), loop, volume};
  // One piece of music at a time: the new one replaces the old.
  if (channel == AudioChannel::Music) {
    // Before the first music music_ is 0, which erases nothing because ids start at 1.
    voices_.erase(music_);
    music_ = voice;
  }
  plays_.push_back({clip.Name(), volume, loop, channel, now});
  return voice;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void NullAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return it->second.loop || Time::UnscaledTimeSinceStart() < it->second.start + it->second.length;
}

void NullAudioBackend::StopAll() { voices_.clear(); }

std::optional<float> NullAudioBackend::AudibleVolume(VoiceId voice) const {
  // An ended voice may still be in the map, so finding an entry is not enough.
  if (!IsPlaying(voice)) return std::nullopt;
  return voices_.at(voice).volume;
}

}  // namespace engine
