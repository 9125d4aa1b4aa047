#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Render/Sprite.h"

namespace engine {
namespace {

// A PNG found in a folder, decoded when its sprite is first looked up: the
// art of every wheel, knife and screen decoded at once would take over a
// hundred megabytes, most of it for sprites a run never shows.
struct SpriteFile {
  std::filesystem::path file;
  SpriteDef def;
};

struct SpriteStore {
  // std::map keeps Sprite addresses stable while others are added.
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
  std::map<std::string, SpriteFile, std::less<>> undecoded;
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> placeholders;
  std::set<std::string, std::less<>> reported;
  bool defaultLoaded = false;
  std::uint64_t generation = 1;
};

SpriteStore& Store() {
  static SpriteStore store;
  return store;
}

std::shared_ptr<const Image> PlaceholderImage() {
  static auto image = std::make_shared<const Image>(100, 100, Color8{255, 0, 255, 255});
  return image;
}

Vec2 ReadPair(const nlohmann::json& v, const std::string& what) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    throw std::runtime_error(what + " must be [x, y]");
  }
  return {v[0].get<float>(), v[1].get<float>()};
}

SpriteDef ReadDef(const std::string& name, const nlohmann::json& entry, SpriteDef def) {
  if (!entry.is_object()) throw std::runtime_error("sprite '" + name + "' must be an object");
  if (entry.contains("pivot")) def.pivot = ReadPair(entry["pivot"], "pivot of '" + name + "'");
  if (entry.contains("pixelsPerUnit")) {
    const auto& ppu = entry["pixelsPerUnit"];
    if (!ppu.is_number() || ppu.get<float>() <= 0.f) {
      throw std::runtime_error("pixelsPerUnit of '" + name + "' must be a positive number");
    }
    def.pixelsPerUnit = ppu.get<float>();
  }
  if (entry.contains("rect")) {
    const auto& r = entry["rect"];
    if (!r.is_array() || r.size() != 4) throw std::runtime_error("rect of '" + name + "' must be [x, y, w, h]");
    for (auto& v : r) {
      if (!v.is_number()) throw std::runtime_error("rect of '" + name + "' must hold numbers");
    }
    def.rect = Rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
  }
  return def;
}

std::unique_ptr<Sprite> MakeSprite(std::string name, std::shared_ptr<const Image> image, const SpriteDef& def) {
  auto sprite = std::make_unique<Sprite>();
  Rect whole{0.f, 0.f, float(image->Width()), float(image->Height())};
  Rect rect = def.rect.value_or(whole);
  if (rect.Empty() || rect.x < 0 || rect.y < 0 || rect.x + rect.w > whole.w || rect.y + rect.h > whole.h) {
    Log::Error("sprite '" + name + "': rect lies outside its image; the whole image is used");
    rect = whole;
  }
  sprite->name = std::move(name);
  sprite->image = std::move(image);
  sprite->rect = rect;
  sprite->pivot = def.pivot;
  sprite->pixelsPerUnit = def.pixelsPerUnit > 0.f ? def.pixelsPerUnit : 100.f;
  return sprite;
}

// Reads the folder; `keepExisting` leaves sprites of the same name alone.
void LoadInto(SpriteStore& store, const std::filesystem::path& folder, bool keepExisting) {
  nlohmann::json overrides = nlohmann::json::object();
  auto overridesFile = folder / "sprites.json";
  if (std::filesystem::exists(overridesFile)) {
    overrides = ReadJsonFile(overridesFile);
    if (!overrides.is_object()) throw std::runtime_error(overridesFile.string() + " must hold an object");
  }
  // Also accepted: {"pixelsPerUnit": n, "sprites": {"name": {...}}}, n being the folder's default.
  SpriteDef folderDefault;
  if (overrides.contains("sprites") && overrides["sprites"].is_object()) {
    folderDefault = ReadDef("(all)", nlohmann::json{{"pixelsPerUnit", overrides.value("pixelsPerUnit", 100.f)}}, {});
    nlohmann::json entries = overrides["sprites"];
    overrides = std::move(entries);
  }
  std::map<std::string, std::filesystem::path> files;
  for (auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
    auto stem = entry.path().stem().string();
    auto [it, inserted] = files.emplace(stem, entry.path());
    if (!inserted) Log::Warning("two sprites named '" + stem + "': " + it->second.string() + " is used");
  }
  for (auto& [name, overrideEntry] : overrides.items()) {
    if (!files.count(name)) Log::Warning(overridesFile.string() + ": no PNG for sprite '" + name + "'");
  }
  // Every entry is read before any sprite changes, so a bad one changes nothing.
  std::vector<std::pair<std::string, SpriteFile>> found;
  for (auto& [name, file] : files) {
    if (keepExisting && store.sprites.count(name)) continue;
    SpriteDef def = overrides.contains(name) ? ReadDef(name, overrides[name], folderDefault) : folderDefault;
    found.emplace_back(name, SpriteFile{file, def});
  }
  for (auto& [name, file] : found) {
    store.sprites.erase(name);
    store.undecoded[name] = std::move(file);
  }
  ++store.generation;
}

// Decodes a sprite found in a folder; an unreadable PNG is logged and forgotten.
const Sprite* Decode(SpriteStore& store, std::string_view name) {
  auto it = store.undecoded.find(name);
  if (it == store.undecoded.end()) return nullptr;
  SpriteFile file = std::move(it->second);
  std::string key = it->first;
  store.undecoded.erase(it);
  try {
    auto image = std::make_shared<const Image>(Image::Load(file.file));
    auto& sprite = store.sprites[key] = MakeSprite(key, std::move(image), file.def);
    return sprite.get();
  } catch (const std::runtime_error& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

void EnsureDefault(SpriteStore& store) {
  if (store.defaultLoaded) return;
  store.defaultLoaded = true;
  auto folder = AssetFolder() / "art";
  if (!std::filesystem::is_directory(folder)) {
    Log::Warning("no art folder at " + folder.string() + "; sprites come only from code");
    return;
  }
  try {
    LoadInto(store, folder, true);
  } catch (const std::exception& e) {
    Log::Error(std::string("loading sprites: ") + e.what());
  }
}

}  // namespace

const Sprite* Sprites::Find(std::string_view name) {
  auto& store = Store();
  EnsureDefault(store);
  auto it = store.sprites.find(name);
  return it == store.sprites.end() ? Decode(store, name) : it->second.get();
}

const Sprite& Sprites::Get(std::string_view name) {
  if (const Sprite* sprite = Find(name)) return *sprite;
  auto& store = Store();
  if (!store.reported.count(name)) {
    store.reported.emplace(name);
    Log::Error("sprite '" + std::string(name) + "' not found (looked in " + (AssetFolder() / "art").string() + ")");
  }
  auto it = store.placeholders.find(name);
  if (it == store.placeholders.end()) {
    auto sprite = MakeSprite(std::string(name), PlaceholderImage(), SpriteDef{});
    sprite->placeholder = true;
    it = store.placeholders.emplace(std::string(name), std::move(sprite)).first;
  }
  return *it->second;
}

void Sprites::LoadFolder(const std::filesystem::path& folder) {
  auto& store = Store();
  store.defaultLoaded = true;
  if (!std::filesystem::is_directory(folder)) throw std::runtime_error("sprite folder not found: " + folder.string());
  LoadInto(store, folder, false);
}

const Sprite& Sprites::Add(std::string name, Image image, SpriteDef def) {
  auto& store = Store();
  if (image.Empty()) {
    ReportProgrammerError("sprite '" + name + "' added with an empty image");
    image = Image(1, 1, Color8{255, 0, 255, 255});
  }
  auto sprite = MakeSprite(name, std::make_shared<const Image>(std::move(image)), def);
  const Sprite& ref = *sprite;
  store.undecoded.erase(name);
  store.sprites[name] = std::move(sprite);
  ++store.generation;
  return ref;
}

void Sprites::Clear() {
  auto& store = Store();
  store.sprites.clear();
  store.undecoded.clear();
  store.reported.clear();
  store.defaultLoaded = false;
  ++store.generation;
}

std::vector<std::string> Sprites::Names() {
  auto& store = Store();
  EnsureDefault(store);
  std::vector<std::string> names;
  for (auto& [name, sprite] : store.sprites) names.push_back(name);
  for (auto& [name, file] : store.undecoded) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

std::uint64_t Sprites::Generation() { return Store().generation; }

}  // namespace engine
