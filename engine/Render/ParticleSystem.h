#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/Render/Renderer.h"
#include "engine/Render/Sprite.h"

namespace engine {

struct FloatRange {
  float min = 0.f;
  float max = 0.f;
};

struct ParticleBurst {
  float time = 0.f;  // seconds into the cycle
  int count = 10;
};

struct ColorKey {
  float time = 0.f;  // 0 at birth, 1 at the end of life
  Color color = Color::White();
};

enum class ParticlesDone { Keep, DestroyEntity };

// What a particle system emits. Sizes and speeds are in world units; the
// direction is in degrees counter-clockwise from the right, spread across `spread`.
struct ParticleSystemDef {
  std::string sprite{};  // empty: plain squares
  float duration = 1.f;  // one emission cycle
  bool loop = false;
  bool playOnStart = true;
  int maxParticles = 500;
  FloatRange lifetime{1.f, 1.f};
  FloatRange speed{2.f, 2.f};
  FloatRange size{0.2f, 0.2f};  // height; sprites keep their aspect
  FloatRange rotation{0.f, 0.f};
  FloatRange angularVelocity{0.f, 0.f};  // degrees per second
  float direction = 90.f;
  float spread = 360.f;
  float radius = 0.f;  // particles start within this circle round the emitter
  Vec2 gravity{};      // world units per second squared
  float rate = 0.f;    // particles per second over the cycle
  std::vector<ParticleBurst> bursts{};
  Color startColor = Color::White();
  std::vector<ColorKey> colorOverLife{};  // multiplies startColor; none keeps it
  std::uint32_t seed = 0;                 // 0 draws a fresh seed
  ParticlesDone whenDone = ParticlesDone::Keep;
};

// Emits and simulates particles in world space, after the components' updates,
// on scaled game time. Particles keep moving where they were emitted when the
// emitter moves on.
class ParticleSystem : public Renderer {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSystemDef def);

  const ParticleSystemDef& Def() const { return def_; }
  void SetDef(ParticleSystemDef def);
  void SetSeed(std::uint32_t seed) { random_.seed(seed); }

  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  void Clear() { particles_.clear(); }
  // Emits `count` particles now.
  void Emit(int count);

  bool IsPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }

  Bounds GetBounds() const override;
  void Draw(Painter& painter, const CameraView& view) override;

  // The ParticleSystemDef fields by name, ranges as [min, max] or one number,
  // "bursts": [{"time", "count"}], "colorOverLife": [{"time", "color"}],
  // "whenDone": "keep" | "destroy"; plus the Renderer fields.
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0.f;
    float lifetime = 1.f;
    float size = 0.2f;
    float rotation = 0.f;
    float angularVelocity = 0.f;
  };
  float Draw(FloatRange range);
  Color ColorAt(float lifeFraction) const;
  void Simulate(float dt);

  ParticleSystemDef def_;
  std::vector<Particle> particles_;
  std::mt19937 random_{std::random_device{}()};
  float cycleTime_ = 0.f;
  float rateCarry_ = 0.f;
  bool playing_ = false;
  bool firstStep_ = true;  // the first step of a cycle includes time 0
};

}  // namespace engine
