/*
 * Switches between music pieces on one audio source. Play decides whether a change is needed, and
 * ChangeMusic then fades, swaps the clip and restarts as a coroutine.
 */
#include "game/frontend/sound/Music.h"

#include <nlohmann/json.hpp>

#include "engine/Audio/AudioSource.h"
#include "engine/Audio/AudioSystem.h"
#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "game/frontend/ChildLookup.h"

namespace game {

void Music::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "Music");
  reader.Read("audioSource", sourceName_);
  if (fields.contains("musicClips")) musicClips = fields["musicClips"].get<std::vector<std::string>>();
}

void Music::Awake() {
  instance = engine::MakeRef(this);
  if (!audioSource) audioSource = FindPart<engine::AudioSource>(GetEntity(), sourceName_, "Music");
}

void Music::Play(Type type) {
  auto* source = audioSource.Get();
  if (type == Type::None || !source) return;
  // A piece that is already playing is left alone, but the same piece is started again if it has
  // stopped.
  if (type != currentType || !source->IsPlaying()) {
    StartRoutine([this, type] { return ChangeMusic(type); });
  }
}

void Music::Stop() {
  if (auto* source = audioSource.Get()) source->Stop();
}

engine::Task<> Music::ChangeMusic(Type type) {
  auto source = audioSource;
  // From volume 1.0 the fade takes five steps, 0.8 down to about 0, or roughly half a second. The
  // source is checked on each pass because it may vanish during the delay.
  while (source && source->Volume() >= 0.1f) {
    source->SetVolume(source->Volume() - 0.2f);
    co_await engine::Delay(0.1, engine::Clock::Game);
  }
  if (!source) co_return;
  source->Stop();
  currentType = type;
  // MainMusic has the value 1, so its clip is the second entry of musicClips.
  const auto index = static_cast<std::size_t>(type);
  auto* audio = engine::AudioSystem::Current();
  if (index >= musicClips.size() || !audio) {
    engine::Log::Error("Music: no clip for piece " + std::to_string(index));
    co_return;
  }
  source->SetClip(audio->LoadClip(musicClips[index]));
  source->Play();
  source->SetVolume(1.f);
}

}  // namespace game
