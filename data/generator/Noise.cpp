/*
 * Turns a seed and a position or text into repeatable pseudo-random values. Hash is the base:
 * HashUnit maps it to a float per lattice point, ValueNoise blends four of those, and Fractal sums
 * ValueNoise at rising frequencies. Cells places one hashed point in each unit cell, while Random
 * steps its own state and is independent of the rest.
 */
#include "data/generator/Noise.h"

#include <cmath>

namespace assets {

std::uint32_t Hash(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u + (a << 6) + (a >> 2));
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

std::uint32_t HashText(std::uint32_t seed, const char* text) {
  std::uint32_t h = seed ^ 2166136261u;
  for (; *text; ++text) h = (h ^ static_cast<unsigned char>(*text)) * 16777619u;
  return Hash(h, seed);
}

float HashUnit(std::uint32_t seed, int x, int y) {
  // Dropping 8 bits leaves 24, which a float holds exactly, so the result can't round up to 1.
  return (Hash(Hash(seed, static_cast<std::uint32_t>(x)), static_cast<std::uint32_t>(y)) >> 8) * (1.f / 16777216.f);
}

float ValueNoise(std::uint32_t seed, Vec2 p) {
  // floor, not a plain cast, keeps cells even across negative coordinates.
  int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y));
  float tx = p.x - x0, ty = p.y - y0;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = HashUnit(seed, x0, y0), b = HashUnit(seed, x0 + 1, y0);
  float c = HashUnit(seed, x0, y0 + 1), d = HashUnit(seed, x0 + 1, y0 + 1);
  return engine::Lerp(engine::Lerp(a, b, tx), engine::Lerp(c, d, tx), ty);
}

float Fractal(std::uint32_t seed, Vec2 p, int octaves) {
  float sum = 0.f, weight = 1.f, total = 0.f;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(seed + 101u * i, p) * weight;
    total += weight;
    weight *= 0.5f;
    p = p * 2.03f;
  }
  // Dividing by the summed weights (1.875 for four octaves) restores the range; octaves must be at
  // least 1.
  return sum / total;
}

CellDistances Cells(std::uint32_t seed, Vec2 p) {
  int cx = int(std::floor(p.x)), cy = int(std::floor(p.y));
  CellDistances out{1e9f, 1e9f, 0};
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      int x = cx + i, y = cy + j;
      Vec2 point{x + HashUnit(seed, x, y), y + HashUnit(seed + 7u, x, y)};
      Vec2 d = point - p;
      float dist = std::sqrt(d.x * d.x + d.y * d.y);
      if (dist < out.nearest) {
        // The old nearest becomes second before it is overwritten.
        out.second = out.nearest;
        out.nearest = dist;
        out.cell = Hash(Hash(seed, static_cast<std::uint32_t>(x)), static_cast<std::uint32_t>(y));
      } else if (dist < out.second) {
        out.second = dist;
      }
    }
  return out;
}

std::uint32_t Random::Next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

}  // namespace assets
