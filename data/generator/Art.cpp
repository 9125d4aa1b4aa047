#include "data/generator/Art.h"

#include "data/generator/Noise.h"
#include "data/generator/Painters.h"

#include <SDL_image.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace assets {

const std::map<std::string, Painter>& Painters() {
  static const std::map<std::string, Painter> painters = {
      {"wheel", PaintWheel},       {"knife", PaintKnife},     {"knife_icon", PaintKnifeIcon}, {"apple", PaintApple},
      {"apple_half", PaintAppleHalf}, {"wood_chip", PaintWoodChip}, {"gradient", PaintGradient}, {"glow", PaintGlow},
      {"rays", PaintRays},         {"spark", PaintSpark},     {"puff", PaintPuff},           {"drop", PaintDrop},
      {"solid", PaintSolid},       {"button", PaintButton},   {"panel", PaintPanel},         {"frame", PaintFrame},
      {"bar", PaintBar},           {"toggle", PaintToggle},   {"dot", PaintDot},             {"banner", PaintBanner},
      {"badge", PaintBadge},       {"icon", PaintIcon},       {"coin", PaintCoin},           {"diamond", PaintDiamond},
      {"compose", PaintCompose}};
  return painters;
}

Sprite NewSprite(const Params& p, Vec2 fallback) {
  Vec2 size = p.Pair("size", fallback);
  if (size.x < 1 || size.y < 1 || size.x > 4096 || size.y > 4096) throw std::runtime_error("entry '" + p.Name() + "': bad size");
  return {p.Name(), Canvas(int(size.x), int(size.y)), p.Pair("pivot", {0.5f, 0.5f})};
}

namespace {

struct Job {
  nlohmann::json entry;
  Painter painter = nullptr;
  std::vector<Sprite> kept;                  // only sprites that composed ones read
  std::vector<nlohmann::json> manifest;      // name and sidecar record of each sprite made
};

}  // namespace

void GenerateArt(const nlohmann::json& table, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& file : std::filesystem::directory_iterator(folder))
    if (file.path().extension() == ".png") std::filesystem::remove(file.path());

  const std::uint32_t seed = table.value("seed", 1u);
  const float pixelsPerUnit = table.value("pixelsPerUnit", 100.f);
  std::vector<Job> jobs;
  std::set<std::string> referenced;
  for (auto& entry : ExpandVariants(table.at("sprites"))) {
    Params p(entry);
    auto it = Painters().find(p.Text("kind", ""));
    if (it == Painters().end()) throw std::runtime_error("entry '" + p.Name() + "': unknown kind '" + p.Text("kind", "") + "'");
    if (entry.contains("layers"))
      for (const auto& layer : entry["layers"]) referenced.insert(layer.value("sprite", std::string()));
    jobs.push_back({std::move(entry), it->second, {}, {}});
  }

  std::map<std::string, const Canvas*> byName;
  auto earlier = [&](const std::string& name) -> const Canvas& {
    auto it = byName.find(name);
    if (it == byName.end()) throw std::runtime_error("composed sprite needs '" + name + "', which is not painted before it");
    return *it->second;
  };
  auto run = [&](Job& job) {
    Params p(job.entry);
    PaintContext ctx{HashText(seed, p.Name().c_str()), earlier};
    for (auto& sprite : job.painter(p, ctx)) {
      SavePng(sprite.image, folder / (sprite.name + ".png"));
      job.manifest.push_back({{"name", sprite.name},
                              {"pivot", {sprite.pivot.x, sprite.pivot.y}},
                              {"pixelsPerUnit", pixelsPerUnit},
                              {"rect", {0, 0, sprite.image.Width(), sprite.image.Height()}}});
      if (referenced.contains(sprite.name)) job.kept.push_back(std::move(sprite));
    }
  };

  // Sprites are independent except composed ones, which run last and read the others.
  std::atomic<size_t> next = 0;
  std::mutex failureLock;
  std::string failure;
  auto worker = [&] {
    for (size_t i; (i = next++) < jobs.size();) {
      if (jobs[i].painter == PaintCompose) continue;
      try {
        run(jobs[i]);
      } catch (const std::exception& e) {
        std::lock_guard lock(failureLock);
        failure = e.what();
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(worker);
  }
  if (!failure.empty()) throw std::runtime_error(failure);
  for (auto& job : jobs)
    for (auto& sprite : job.kept) byName[sprite.name] = &sprite.image;
  for (auto& job : jobs)
    if (job.painter == PaintCompose) {
      run(job);
      for (auto& sprite : job.kept) byName[sprite.name] = &sprite.image;
    }

  // The sidecar is one object keyed by sprite name, as the renderer reads it.
  nlohmann::json manifest = nlohmann::json::object();
  for (auto& job : jobs)
    for (auto& record : job.manifest) {
      std::string name = record["name"];
      if (manifest.contains(name)) throw std::runtime_error("sprite '" + name + "' is painted twice");
      record.erase("name");
      manifest[name] = record;
    }
  std::ofstream out(folder / "sprites.json");
  out << manifest.dump(2) << "\n";
  if (!out) throw std::runtime_error("cannot write " + (folder / "sprites.json").string());
}

}  // namespace assets
