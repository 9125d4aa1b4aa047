/*
 * Lends idle audio sources from a queue, one for each sound effect. Loading fills the rows and
 * names, waking finds the music source, and starting loads the clips and fills the queue, so a
 * request made before that gets null. Playing takes a source from the front; a non-looping one is
 * put back at the end by a delayed routine, a looping one by whoever asked for it.
 */
#include "game/frontend/sound/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Audio/AudioSystem.h"
#include "engine/Core/Log.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/Templates.h"
#include "engine/Tasks/Scheduler.h"
#include "game/frontend/sound/SettingManager.h"
#include "game/frontend/ChildLookup.h"

namespace game {
namespace {

constexpr std::initializer_list<std::pair<const char*, SfxType>> SfxTypeNames = {
    {"ClickUI", SfxType::ClickUI},
    {"Win", SfxType::Win},
    {"Lose", SfxType::Lose},
    {"ThrowKnife", SfxType::ThrowKnife},
    {"HitBoard", SfxType::HitBoard},
    {"EatApple", SfxType::EatApple},
    {"BoardInit", SfxType::BoardInit},
    {"KnifePageChanged", SfxType::KnifePageChanged},
    {"GetKnifeRandom", SfxType::GetKnifeRandom},
    {"GetKnifeSuccessful", SfxType::GetKnifeSuccessful},
};

}  // namespace

void SoundManager::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "SoundManager");
  if (fields.contains("SfxMappers")) {
    // A key that is present replaces the rows as a whole; an absent one leaves the rows already
    // there.
    SfxMappers.clear();
    for (const auto& row : fields["SfxMappers"]) {
      engine::FieldReader rowReader(row, "SoundManager.SfxMappers");
      SfxMapper mapper;
      rowReader.ReadEnum("Type", mapper.Type, SfxTypeNames);
      rowReader.Read("SfxClip", mapper.SfxClip);
      SfxMappers.push_back(std::move(mapper));
    }
  }
  reader.Read("bgmAudioSource", bgmName_);
  reader.Read("audioSourcePrefab", audioSourcePrefab);
  reader.Read("poolSize", poolSize);
  // Zero is allowed: the pool then stays empty, PlaySfx returns null, and a missing template is
  // not reported.
  if (poolSize < 0) throw std::runtime_error("SoundManager.poolSize must not be negative");
}

void SoundManager::Awake() {
  Singleton<SoundManager>::Awake();
  if (IsDuplicate()) return;
  if (!bgmName_.empty()) bgmAudioSource = FindPart<engine::AudioSource>(GetEntity(), bgmName_, "SoundManager");
}

void SoundManager::Start() {
  auto& settings = SettingManager::Instance();
  // The listener below hears only later changes, so the current setting has to be applied here.
  if (auto* music = bgmAudioSource.Get()) music->SetMute(!settings.soundOn());
  auto self = engine::MakeRef(this);
  soundListener_ = settings.soundStateChanged.Subscribe([self](bool on) {
    if (auto* manager = self.Get()) {
      if (auto* music = manager->bgmAudioSource.Get()) music->SetMute(!on);
    }
  });

  // With no audio system the clips stay null, and PlaySfx refuses a row without a clip.
  if (auto* audio = engine::AudioSystem::Current()) {
    for (auto& mapper : SfxMappers) mapper.clip = audio->LoadClip(mapper.SfxClip);
  }
  if (audioSourcePrefab.empty() || !engine::Templates::Has(audioSourcePrefab)) {
    if (poolSize > 0) engine::Log::Error("SoundManager: no audio source template '" + audioSourcePrefab + "'");
    return;
  }
  for (int i = 0; i < poolSize; ++i) {
    auto& copy = engine::Templates::Instantiate(audioSourcePrefab, &GetEntity());
    // Idle sources rest inactive; PlaySfx activates one before playing it and ReturnToPool
    // deactivates it again.
    copy.SetActive(false);
    auto* source = copy.GetComponent<engine::AudioSource>();
    if (!source) {
      engine::Log::Error("SoundManager: template '" + audioSourcePrefab + "' has no AudioSource");
      return;
    }
    audioPool_.push_back(engine::MakeRef(source));
  }
}

engine::AudioSource* SoundManager::PlaySfx(SfxType type, float volume, bool isLoop) {
  if (!SettingManager::Instance().soundOn()) return nullptr;
  const SfxMapper* mapper = nullptr;
  // The first row of a kind wins; a later row for the same kind is never reached.
  for (const auto& row : SfxMappers) {
    if (row.Type == type) {
      mapper = &row;
      break;
    }
  }
  // Sources of a destroyed pool (never expected) are dropped rather than played.
  while (!audioPool_.empty() && !audioPool_.front()) audioPool_.pop_front();
  // Tested before the pop, so a request that cannot be played does not cost the pool a source.
  if (audioPool_.empty() || !mapper || !mapper->clip) return nullptr;
  auto* source = audioPool_.front().Get();
  audioPool_.pop_front();
  source->SetClip(mapper->clip);
  source->SetLoop(isLoop);
  source->SetVolume(volume);
  source->GetEntity().SetActive(true);
  source->Play();
  if (!isLoop) {
    auto handle = engine::MakeRef(source);
    // The wait is the clip's own length: a clip of 0.4 s brings its source back after 0.4 s of
    // game time.
    const double length = mapper->clip->Length();
    StartRoutine([this, handle, length] { return ReturnToPool(handle, length); });
  }
  return source;
}

engine::Task<> SoundManager::ReturnToPool(engine::Ref<engine::AudioSource> audioSource, double delay) {
  if (!audioSource) co_return;
  // The source or the manager may be destroyed during the wait, so both are held as refs and
  // looked up again after it.
  auto self = engine::MakeRef(this);
  co_await engine::Delay(delay, engine::Clock::Game);
  auto* source = audioSource.Get();
  auto* manager = self.Get();
  if (!source || !manager) co_return;
  source->Stop();
  source->GetEntity().SetActive(false);
  // A source handed back twice is still one free source.
  for (const auto& free : manager->audioPool_) {
    if (free.Get() == source) co_return;
  }
  manager->audioPool_.push_back(audioSource);
}

}  // namespace game
