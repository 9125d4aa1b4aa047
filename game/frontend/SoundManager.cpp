/*
 * Plays sound effects through a single audio source that Awake adds to the manager's own object.
 * The first PlaySfx call that finds an audio system reads the clip table from Sfx.json, and later
 * calls only look the clip up by kind. Awake must have run first: without the source, PlaySfx
 * returns null and leaves the table unread.
 */
#include "game/frontend/SoundManager.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Audio/AudioSource.h"
#include "engine/Audio/AudioSystem.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"

namespace game {

void SoundManager::Awake() {
  Singleton<SoundManager>::Awake();
  // The base Awake can leave this object destroyed; it then gets no source.
  if (GetEntity().IsDestroyed()) return;
  source_ = &GetEntity().AddComponent<engine::AudioSource>();
}

engine::AudioSource* SoundManager::PlaySfx(SfxType type, float volume, bool isLoop) {
  auto* audio = engine::AudioSystem::Current();
  if (!audio || !source_) return nullptr;
  if (!loaded_) {
    // Set before reading, so a file that cannot be read is logged once and not again at each
    // effect.
    loaded_ = true;
    nlohmann::json table;
    try {
      table = engine::ReadJsonFile(engine::GameDataFolder() / "game" / "sound" / "Sfx.json");
    } catch (const std::runtime_error& e) {
      engine::Log::Error(std::string("SoundManager: ") + e.what());
      return nullptr;
    }
    for (auto& row : table.value("SfxMappers", nlohmann::json::array())) {
      auto clip = audio->LoadClip(row.value("SfxClip", std::string()));
      // emplace keeps the first clip when two rows have the same Type.
      if (clip) clips_.emplace(static_cast<SfxType>(row.value("Type", -1)), std::move(clip));
    }
  }
  auto it = clips_.find(type);
  if (it == clips_.end()) return nullptr;
  if (isLoop) {
    source_->SetClip(it->second);
    source_->SetLoop(true);
    source_->SetVolume(volume);
    source_->Play();
  } else {
    source_->PlayOneShot(it->second, volume);
  }
  return source_;
}

}  // namespace game
