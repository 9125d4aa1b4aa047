// Build-time cost of the asset generator, reported as a share of its 10 s budget
// for the whole generation.
#include <benchmark/benchmark.h>

#include "data/generator/Art.h"
#include "data/generator/Painters.h"
#include "data/generator/Sound.h"

#include <SDL_image.h>

#include <filesystem>
#include <fstream>

namespace {

nlohmann::json ReadTable(const char* path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, true, true);
}

// Per-iteration time divided by 10 s: inverting a rate of 10 × iterations per second gives it.
void ReportBudgetShare(benchmark::State& state) {
  state.counters["budget_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole art table, PNG writing included: what the build waits for.
void GenerateWholeArtTable(benchmark::State& state) {
  IMG_Init(IMG_INIT_PNG);
  nlohmann::json table = ReadTable(WOODSPIN_ART_TABLE);
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "woodspin_asset_bench";
  for (auto _ : state) assets::GenerateArt(table, folder);
  std::filesystem::remove_all(folder);
  ReportBudgetShare(state);
}
BENCHMARK(GenerateWholeArtTable)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One wheel with its four burst pieces, the costliest kind of sprite.
void PaintOneWheel(benchmark::State& state) {
  nlohmann::json entry = {{"name", "wheel"}, {"kind", "wheel"}, {"style", "log"}};
  assets::Params params(entry);
  assets::PaintContext ctx{1u, nullptr};
  for (auto _ : state) benchmark::DoNotOptimize(assets::PaintWheel(params, ctx));
  ReportBudgetShare(state);
}
BENCHMARK(PaintOneWheel)->Unit(benchmark::kMillisecond);

// The 16 s music loop, the longest clip.
void RenderMusicLoop(benchmark::State& state) {
  nlohmann::json table = ReadTable(WOODSPIN_SOUND_TABLE);
  nlohmann::json music;
  for (const auto& entry : table["sounds"])
    if (entry.value("kind", "") == "music") music = entry;
  for (auto _ : state) benchmark::DoNotOptimize(assets::RenderClip(music, 44100, 1u));
  ReportBudgetShare(state);
}
BENCHMARK(RenderMusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace
