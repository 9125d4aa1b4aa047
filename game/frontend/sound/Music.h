#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene/Component.h"
#include "engine/Tasks/Task.h"
#include "game/PerEngineRef.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// A music player that fades out what plays (a step of 0.2 in volume every
// 0.1 s of game time) before it starts another piece at full volume. The
// game itself plays its music on the sound manager's source; this player is
// there for screens that want to change pieces.
class Music : public engine::Component {
 public:
  enum class Type { None = 0, MainMusic = 1 };

  static inline PerEngineRef<Music> instance{};

  engine::Ref<engine::AudioSource> audioSource;
  std::vector<std::string> musicClips;  // clip names, indexed by Type
  Type currentType = Type::None;

  void Play(Type type);
  void Play() { Play(currentType); }
  void Stop();
  bool IsMuted() const { return true; }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  engine::Task<> ChangeMusic(Type type);
  std::string sourceName_;
};

}  // namespace game
