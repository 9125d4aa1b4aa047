#pragma once
// Seeded noise for wood grain, stone and film grain; integer hashing keeps it
// identical from run to run.
#include "data/generator/Canvas.h"

#include <cstdint>

namespace assets {

std::uint32_t Hash(std::uint32_t a, std::uint32_t b);
std::uint32_t HashText(std::uint32_t seed, const char* text);
// Uniform value in [0, 1) for an integer lattice point.
float HashUnit(std::uint32_t seed, int x, int y);

// Smooth value noise in [0, 1].
float ValueNoise(std::uint32_t seed, Vec2 p);
// Sum of `octaves` value noises, each twice as fine and half as strong; in [0, 1].
float Fractal(std::uint32_t seed, Vec2 p, int octaves = 4);

// Distances to the nearest and second-nearest random cell point (cells of size 1).
struct CellDistances {
  float nearest = 0.f;
  float second = 0.f;
  std::uint32_t cell = 0;  // a hash naming the nearest cell
};
CellDistances Cells(std::uint32_t seed, Vec2 p);

// Small deterministic generator for choices inside one sprite or sound.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  std::uint32_t Next();
  float Unit() { return (Next() >> 8) * (1.f / 16777216.f); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint32_t state_;
};

}  // namespace assets
