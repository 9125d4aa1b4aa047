#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/App/Engine.h"
#include "engine/Core/EngineOwned.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Render/Sprite.h"
#include "engine/Tasks/Workers.h"

namespace engine {
namespace {

// A PNG found in a folder, decoded when its sprite is first looked up: the
// art of every wheel, knife and screen decoded at once would take over a
// hundred megabytes, most of it for sprites a run never shows.
struct SpriteFile {
  std::filesystem::path file;
  SpriteDef def;
};

using DecodedImage = std::shared_ptr<const Image>;

// A sprite whose PNG a worker thread decodes.
struct PendingSprite {
  SpriteDef def;
  WorkHandle<DecodedImage> image;
  std::filesystem::path file;
};

// Every store's changes take a number of this one count, so a holder of a
// Sprite* never takes a new engine's store for the one it looked in.
std::uint64_t NextGeneration() {
  static std::uint64_t generations = 0;
  return ++generations;
}

// Pictures decoded in this process, by file, for every engine: an engine's
// store starts empty, but what an earlier one decoded is not decoded again.
// The images are never changed; a file written since is decoded anew.
class DecodedFiles {
 public:
  static DecodedImage Find(const std::filesystem::path& file) {
    auto it = Files().find(file);
    return it != Files().end() && it->second.stamp == StampOf(file) ? it->second.image : nullptr;
  }
  static void Remember(const std::filesystem::path& file, DecodedImage image) {
    if (auto stamp = StampOf(file)) Files()[file] = {*stamp, std::move(image)};
  }
  // Decodes the file unless it was decoded before.
  static DecodedImage Load(const std::filesystem::path& file) {
    if (auto image = Find(file)) return image;
    auto image = std::make_shared<const Image>(Image::Load(file));
    Remember(file, image);
    return image;
  }

 private:
  struct Stamp {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> StampOf(const std::filesystem::path& file) {
    std::error_code error;
    Stamp stamp{std::filesystem::last_write_time(file, error), 0};
    if (!error) stamp.size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    return stamp;
  }
  struct Entry {
    Stamp stamp;
    DecodedImage image;
  };
  static std::map<std::filesystem::path, Entry>& Files() {
    static std::map<std::filesystem::path, Entry> files;
    return files;
  }
};

// The current engine's sprites.
struct SpriteStore {
  // std::map keeps Sprite addresses stable while others are added.
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
  std::map<std::string, SpriteFile, std::less<>> undecoded;
  std::map<std::string, PendingSprite, std::less<>> pending;
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> placeholders;
  std::set<std::string, std::less<>> reported;
  bool defaultLoaded = false;
  std::string defaultLoadError;  // why the asset folder's art could not be listed
  std::uint64_t generation = NextGeneration();

  // Background decoding: the flag that stops queued decodes early, and the
  // tasks that take finished ones in.
  std::shared_ptr<std::atomic<bool>> stopDecoding = std::make_shared<std::atomic<bool>>(false);
  CancellationSource takers;
  // While a DeferDecoding lives: the stand-in it hands out and the names it was asked for.
  int deferring = 0;
  std::unique_ptr<Sprite> standIn;
  std::vector<std::string> deferred;

  // Decodes under way finish on their workers, touching only what they own.
  void StopDecoders() {
    stopDecoding->store(true);
    pending.clear();
    stopDecoding = std::make_shared<std::atomic<bool>>(false);
    takers.Renew();
  }
  ~SpriteStore() { StopDecoders(); }
};

SpriteStore& Store() { return detail::Owned<SpriteStore>::Get(); }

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
    store.pending.erase(name);
    store.undecoded[name] = std::move(file);
  }
  store.generation = NextGeneration();
}

// What a decode gave: the sprite, or the unreadable PNG logged and the sprite forgotten.
const Sprite* Install(SpriteStore& store, std::string key, const SpriteDef& def,
                      const std::function<DecodedImage()>& decode) {
  try {
    auto& sprite = store.sprites[key] = MakeSprite(key, decode(), def);
    return sprite.get();
  } catch (const std::runtime_error& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

const Sprite* StandIn(SpriteStore& store) {
  if (!store.standIn) store.standIn = MakeSprite("(not decoded yet)", PlaceholderImage(), SpriteDef{});
  return store.standIn.get();
}

// Decodes a sprite found in a folder, or takes what its background decode
// gave (waiting for it if need be). While decoding is deferred it answers the
// stand-in instead and notes the name.
const Sprite* Decode(SpriteStore& store, std::string_view name) {
  if (auto it = store.pending.find(name); it != store.pending.end()) {
    if (store.deferring && !it->second.image.IsDone()) return StandIn(store);
    PendingSprite pending = std::move(it->second);
    std::string key = it->first;
    store.pending.erase(it);
    return Install(store, std::move(key), pending.def, [&pending] {
      auto image = pending.image.Wait();
      DecodedFiles::Remember(pending.file, image);
      return image;
    });
  }
  auto it = store.undecoded.find(name);
  if (it == store.undecoded.end()) return nullptr;
  if (store.deferring) {
    store.deferred.push_back(it->first);
    return StandIn(store);
  }
  SpriteFile file = std::move(it->second);
  std::string key = it->first;
  store.undecoded.erase(it);
  return Install(store, std::move(key), file.def, [&file] { return DecodedFiles::Load(file.file); });
}

// SDL keeps an error buffer for each thread that set an error; the workers are not SDL's own.
struct SdlThreadState {
  ~SdlThreadState() { SDL_TLSCleanup(); }
};

// A decode on a worker, unless decoding was stopped before it began.
WorkHandle<DecodedImage> StartDecode(std::filesystem::path file, std::shared_ptr<std::atomic<bool>> stop) {
  return StartOnWorker([file = std::move(file), stop = std::move(stop)]() -> DecodedImage {
    if (stop->load()) return nullptr;
    thread_local SdlThreadState threadState;
    return std::make_shared<const Image>(Image::Load(file));
  });
}

// Takes a finished decode in at the scheduler's step, as a lookup would have.
void TakeWhenDecoded(SpriteStore& store, std::string key, WorkHandle<DecodedImage> image) {
  RunWithCancellation(store.takers.Token(), [&store, key = std::move(key), image]() -> Task<> {
    try {
      (void)co_await image.AsTask();
    } catch (const std::exception&) {
      // Taken in below, where an unreadable PNG is logged as at a lookup.
    }
    auto it = store.pending.find(key);
    if (it != store.pending.end() && it->second.image == image) Decode(store, key);
  }).Forget();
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
    store.defaultLoadError = std::string("loading sprites: ") + e.what();
    Log::Error(store.defaultLoadError);
  }
}

}  // namespace

namespace detail {
// Each engine starts with no sprite looked up or decoded (see DecodedFiles).
std::shared_ptr<void> AdoptSprites() { return Adopt<SpriteStore>(); }
}  // namespace detail

const Sprite* Sprites::Find(std::string_view name) {
  auto& store = Store();
  EnsureDefault(store);
  auto it = store.sprites.find(name);
  return it == store.sprites.end() ? Decode(store, name) : it->second.get();
}

SpriteState Sprites::StateOf(std::string_view name) {
  auto& store = Store();
  EnsureDefault(store);
  if (store.sprites.count(name)) return SpriteState::Decoded;
  if (auto it = store.pending.find(name); it != store.pending.end()) {
    return it->second.image.IsDone() ? SpriteState::Decoded : SpriteState::Decoding;
  }
  return store.undecoded.count(name) ? SpriteState::OnDisk : SpriteState::Unknown;
}

namespace {
// A whole PNG starts with its signature and header chunk and ends with the
// empty end chunk; a file cut short, or not a PNG at all, misses one of them.
void CheckPngEnds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + " cannot be read");
  constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  char head[16] = {};
  in.read(head, sizeof head);
  if (in.gcount() != sizeof head || std::memcmp(head, Signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
    throw std::runtime_error(file.string() + " is not a PNG");
  }
  char tail[12] = {};
  in.seekg(-static_cast<std::streamoff>(sizeof tail), std::ios::end);
  in.read(tail, sizeof tail);
  if (in.gcount() != sizeof tail || std::memcmp(tail + 4, "IEND", 4) != 0) {
    throw std::runtime_error(file.string() + " is cut short (no end chunk)");
  }
}
}  // namespace

void Sprites::CheckFile(std::string_view name) {
  auto& store = Store();
  EnsureDefault(store);
  if (store.sprites.count(name)) return;  // decoded already, or made in code
  if (auto it = store.undecoded.find(name); it != store.undecoded.end()) return CheckPngEnds(it->second.file);
  if (auto it = store.pending.find(name); it != store.pending.end()) return CheckPngEnds(it->second.file);
  if (!store.defaultLoadError.empty()) throw std::runtime_error(store.defaultLoadError);
  throw std::runtime_error("sprite '" + std::string(name) + "' has no PNG: no " + std::string(name) +
                           ".png under " + (AssetFolder() / "art").string());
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

void Sprites::DecodeInBackground(const std::vector<std::string>& names) {
  auto& store = Store();
  EnsureDefault(store);
  // One piece of work per name, in the order given, so the first names are under way together.
  for (const auto& name : names) {
    auto it = store.undecoded.find(name);
    if (it == store.undecoded.end()) continue;
    if (auto decoded = DecodedFiles::Find(it->second.file)) {
      SpriteFile file = std::move(it->second);
      std::string key = it->first;
      store.undecoded.erase(it);
      Install(store, std::move(key), file.def, [&decoded] { return decoded; });
      continue;
    }
    auto image = StartDecode(it->second.file, store.stopDecoding);
    std::string key = it->first;
    store.pending[key] = PendingSprite{it->second.def, image, it->second.file};
    store.undecoded.erase(it);
    if (Engine::Exists()) TakeWhenDecoded(store, std::move(key), std::move(image));
  }
}

Sprites::DeferDecoding::DeferDecoding() {
  auto& store = Store();
  if (store.deferring++ == 0) store.deferred.clear();
}

Sprites::DeferDecoding::~DeferDecoding() {
  auto& store = Store();
  // Whoever was handed the stand-in looks again.
  if (--store.deferring == 0 && store.standIn) store.generation = NextGeneration();
}

std::vector<std::string> Sprites::DeferDecoding::Names() const {
  auto names = Store().deferred;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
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
  store.pending.erase(name);
  store.sprites[name] = std::move(sprite);
  store.generation = NextGeneration();
  return ref;
}

void Sprites::Clear() {
  auto& store = Store();
  store.StopDecoders();
  store.sprites.clear();
  store.undecoded.clear();
  store.reported.clear();
  store.defaultLoaded = false;
  store.defaultLoadError.clear();
  store.generation = NextGeneration();
}

std::vector<std::string> Sprites::Names() {
  auto& store = Store();
  EnsureDefault(store);
  std::vector<std::string> names;
  for (auto& [name, sprite] : store.sprites) names.push_back(name);
  for (auto& [name, file] : store.undecoded) names.push_back(name);
  for (auto& [name, file] : store.pending) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

std::uint64_t Sprites::Generation() { return Store().generation; }

}  // namespace engine
