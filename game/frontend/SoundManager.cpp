#include "frontend/SoundManager.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "Audio/AudioSource.h"
#include "Audio/AudioSystem.h"
#include "Core/Log.h"
#include "Core/Settings.h"

namespace game {

void SoundManager::Awake() {
  Singleton<SoundManager>::Awake();
  if (GetEntity().IsDestroyed()) return;
  source_ = &GetEntity().AddComponent<engine::AudioSource>();
}

engine::AudioSource* SoundManager::PlaySfx(SfxType type, float volume, bool isLoop) {
  auto* audio = engine::AudioSystem::Current();
  if (!audio || !source_) return nullptr;
  if (!loaded_) {
    loaded_ = true;
    std::ifstream in(engine::GameDataFolder() / "game" / "sound" / "Sfx.json");
    auto table = nlohmann::json::parse(in, nullptr, false);
    if (table.is_discarded()) {
      engine::Log::Error("game/sound/Sfx.json is missing or not valid JSON");
      return nullptr;
    }
    for (auto& row : table.value("SfxMappers", nlohmann::json::array())) {
      auto clip = audio->LoadClip(row.value("SfxClip", std::string()));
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
