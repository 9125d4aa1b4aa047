/*
 * Emits particles along a timed cycle, moves them in world space and draws each as a rotated quad
 * through the painter. Each LateUpdate ages, moves and removes the existing particles first and
 * emits afterwards, so new ones are first drawn at age zero. Definitions from the constructor and
 * from JSON both pass through SetDef, which sorts the colour keys and ensures a positive duration;
 * the simulation and the colour lookup rely on that. Random values come from one seeded generator,
 * so the order in which they are drawn is part of an effect's result.
 */
#include "engine/Render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/Core/ColorText.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Painter.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/World.h"

namespace engine {
namespace {

// A particle that reaches its lifetime within float rounding is gone.
constexpr float AgeEpsilon = 1e-5f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A single number becomes a range with equal ends, which Draw returns unchanged. Anything else but
// two numbers throws with the field's name.
FloatRange ReadRange(const nlohmann::json& v, const char* name) {
  if (v.is_number()) return {v.get<float>(), v.get<float>()};
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    return {v[0].get<float>(), v[1].get<float>()};
  }
  throw std::runtime_error(std::string("particle field '") + name + "' must be a number or [min, max]");
}

}  // namespace

ParticleSystem::ParticleSystem(ParticleSystemDef def) { SetDef(std::move(def)); }

// Replaces the settings and reseeds, but leaves live particles and the playing state alone.
void ParticleSystem::SetDef(ParticleSystemDef def) {
  def_ = std::move(def);
  std::sort(def_.colorOverLife.begin(), def_.colorOverLife.end(),
            [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  if (def_.duration <= 0.f) {
    ReportProgrammerError("a particle system's duration must be positive");
    def_.duration = 1.f;
  }
  // A fixed seed restarts the same sequence on every call; 0 asks the system for a new one.
  random_.seed(def_.seed != 0 ? def_.seed : std::random_device{}());
}

void ParticleSystem::Start() {
  if (def_.playOnStart) Play();
}

// Starts the cycle from its beginning, also when already playing; particles still alive stay.
void ParticleSystem::Play() {
  playing_ = true;
  cycleTime_ = 0.f;
  rateCarry_ = 0.f;
}

void ParticleSystem::Stop() { playing_ = false; }

float ParticleSystem::Draw(FloatRange range) {
  // An empty or reversed range gives its minimum, as the distribution requires min <= max. It also
  // takes nothing from the generator, so widening a fixed range shifts the values drawn after it.
  if (range.max <= range.min) return range.min;
  return std::uniform_real_distribution<float>(range.min, range.max)(random_);
}

// Works whether or not the system is playing. Particles beyond maxParticles are dropped, not held
// back for later.
void ParticleSystem::Emit(int count) {
  const Vec2 origin = GetTransform().Position();
  const float baseAngle = def_.direction + GetTransform().Rotation();
  for (int i = 0; i < count && ParticleCount() < def_.maxParticles; ++i) {
    Particle p;
    // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 to 120
    // degrees, turned along with the emitter.
    float angle = baseAngle + Draw({-def_.spread * 0.5f, def_.spread * 0.5f});
    float radians = angle * std::numbers::pi_v<float> / 180.f;
    p.velocity = Vec2{std::cos(radians), std::sin(radians)} * Draw(def_.speed);
    p.lifetime = Draw(def_.lifetime);
    p.size = Draw(def_.size);
    p.rotation = Draw(def_.rotation);
    p.angularVelocity = Draw(def_.angularVelocity);
    p.position = origin;
    // A draw of 0.25 lands at half the radius, and the inner half does hold a quarter of the
    // disc's area.
    if (def_.radius > 0.f) {
      // sqrt keeps the density even over the disc.
      float r = def_.radius * std::sqrt(Draw({0.f, 1.f}));
      float a = Draw({0.f, 2.f * std::numbers::pi_v<float>});
      p.position += Vec2{std::cos(a), std::sin(a)} * r;
    }
    // Refusing lifetimes of zero or less keeps the division by lifetime in Draw valid.
    if (p.lifetime > 0.f) particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  for (auto& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so a step already moves with the gravity it adds.
    p.velocity += def_.gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age + AgeEpsilon >= p.lifetime; });

  // A step of zero length, as when game time stands still, emits nothing.
  if (playing_ && dt > 0.f) {
    // Emission covers [cycleTime_, cycleTime_ + dt), wrapping for loops.
    float from = cycleTime_;
    // With a looping duration of 1, a cycle time of 0.9 and dt of 0.3, the first pass covers 0.9
    // to 1.0 and the second 0 to 0.2, which fires a burst at time 0 again.
    float remaining = dt;
    // Bounded, so that float rounding against a short cycle cannot spin.
    for (int cycles = 0; remaining > 1e-6f && playing_ && cycles < 64; ++cycles) {
      float to = std::min(def_.duration, from + remaining);
      for (const auto& burst : def_.bursts) {
        // Half-open, so a burst on the border between two steps fires once.
        if (burst.time >= from && burst.time < to) Emit(burst.count);
      }
      // Fractions carry over between steps: a rate of 10 at 60 steps a second adds about 0.167
      // each time and releases one particle on every sixth step.
      rateCarry_ += def_.rate * (to - from);
      // The epsilon keeps 30 halves from summing to 29.9999.
      int whole = static_cast<int>(rateCarry_ + 1e-4f);
      // The epsilon can round up to a particle not quite due, which would leave the carry slightly
      // negative.
      rateCarry_ = std::max(0.f, rateCarry_ - static_cast<float>(whole));
      Emit(whole);
      remaining -= to - from;
      from = to;
      if (from + 1e-6f >= def_.duration) {
        if (def_.loop) {
          from = 0.f;
        } else {
          // Ends the loop through its condition; particles already emitted live on.
          playing_ = false;
        }
      }
    }
    cycleTime_ = from;
  }
}

void ParticleSystem::LateUpdate() {
  bool wasAlive = IsAlive();
  Simulate(Time::DeltaTime());
  // Fires on the step in which the last activity ends, so a system that has not been started yet
  // does not destroy its entity.
  if (wasAlive && !IsAlive() && def_.whenDone == ParticlesDone::DestroyEntity) GetWorld().Destroy(GetEntity());
}

// Blends linearly between the two keys around `t` and multiplies by the start colour; before the
// first and after the last key that key's colour holds. Keys at 0.2 and 0.6 with t = 0.3 give k =
// 0.25. The search needs the keys sorted by time.
Color ParticleSystem::ColorAt(float t) const {
  const auto& keys = def_.colorOverLife;
  if (keys.empty()) return def_.startColor;
  if (t <= keys.front().time) return Multiply(def_.startColor, keys.front().color);
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float k = span > 0.f ? (t - keys[i - 1].time) / span : 1.f;
      return Multiply(def_.startColor, Lerp(keys[i - 1].color, keys[i].color, k));
    }
  }
  return Multiply(def_.startColor, keys.back().color);
}

// Follows the live particles, which may be far from an emitter that has moved on.
Bounds ParticleSystem::GetBounds() const {
  if (particles_.empty()) return Renderer::GetBounds();
  Vec2 lo = particles_.front().position, hi = lo;
  for (const auto& p : particles_) {
    float r = p.size;  // covers any rotation and aspect up to 2:1
    lo = {std::min(lo.x, p.position.x - r), std::min(lo.y, p.position.y - r)};
    hi = {std::max(hi.x, p.position.x + r), std::max(hi.y, p.position.y + r)};
  }
  return Bounds::FromMinMax(lo, hi);
}

void ParticleSystem::Draw(Painter& painter, const CameraView& view) {
  const Sprite* sprite = def_.sprite.empty() ? nullptr : &Sprites::Get(def_.sprite);
  // Size is the height, so a 64 x 32 sprite at size 0.2 is 0.4 wide. The height check avoids
  // dividing by zero.
  float aspect = sprite && sprite->rect.h > 0.f ? sprite->rect.w / sprite->rect.h : 1.f;
  for (const auto& p : particles_) {
    Vec2 half{p.size * aspect * 0.5f, p.size * 0.5f};
    // World y points up, so the sprite's top has positive y; the order matches what DrawCorners
    // expects.
    std::array<Vec2, 4> corners{Vec2{-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
    // Rotated about the particle's own centre before it is moved into place.
    for (auto& c : corners) c = view.WorldToScreen(p.position + c.Rotated(p.rotation));
    painter.DrawCorners(sprite, corners, ColorAt(p.age / p.lifetime));
  }
}

void ParticleSystem::LoadFields(const nlohmann::json& f) {
  Renderer::LoadFields(f);
  // Edits a copy that starts from the current settings: absent fields keep their values, and an
  // exception below leaves def_ unchanged.
  ParticleSystemDef d = def_;
  d.sprite = f.value("sprite", d.sprite);
  d.duration = f.value("duration", d.duration);
  d.loop = f.value("loop", d.loop);
  d.playOnStart = f.value("playOnStart", d.playOnStart);
  d.maxParticles = f.value("maxParticles", d.maxParticles);
  // The check must come first, since reading a missing key from a const JSON object is not
  // allowed.
  if (f.contains("lifetime")) d.lifetime = ReadRange(f["lifetime"], "lifetime");
  if (f.contains("speed")) d.speed = ReadRange(f["speed"], "speed");
  if (f.contains("size")) d.size = ReadRange(f["size"], "size");
  if (f.contains("rotation")) d.rotation = ReadRange(f["rotation"], "rotation");
  if (f.contains("angularVelocity")) d.angularVelocity = ReadRange(f["angularVelocity"], "angularVelocity");
  d.direction = f.value("direction", d.direction);
  d.spread = f.value("spread", d.spread);
  d.radius = f.value("radius", d.radius);
  if (f.contains("gravity")) {
    const auto& g = f["gravity"];
    if (!g.is_array() || g.size() != 2) throw std::runtime_error("particle field 'gravity' must be [x, y]");
    d.gravity = {g[0].get<float>(), g[1].get<float>()};
  }
  d.rate = f.value("rate", d.rate);
  if (f.contains("bursts")) {
    // A list in the JSON replaces the old one instead of adding to it.
    d.bursts.clear();
    for (const auto& b : f["bursts"]) d.bursts.push_back({b.value("time", 0.f), b.value("count", 10)});
  }
  if (f.contains("startColor")) d.startColor = ReadColor(f["startColor"]);
  if (f.contains("colorOverLife")) {
    d.colorOverLife.clear();
    for (const auto& k : f["colorOverLife"]) {
      if (!k.contains("color")) throw std::runtime_error("a colorOverLife key needs a color");
      d.colorOverLife.push_back({k.value("time", 0.f), ReadColor(k["color"])});
    }
  }
  d.seed = f.value("seed", d.seed);
  if (f.contains("whenDone")) {
    auto text = f["whenDone"].get<std::string>();
    if (text == "keep") d.whenDone = ParticlesDone::Keep;
    else if (text == "destroy") d.whenDone = ParticlesDone::DestroyEntity;
    else throw std::runtime_error("whenDone must be \"keep\" or \"destroy\", not '" + text + "'");
  }
  // Rejected here with an exception, because SetDef would only report it and carry on with 1.
  if (!(d.duration > 0.f)) throw std::runtime_error("particle duration must be positive");
  SetDef(std::move(d));
}

}  // namespace engine
