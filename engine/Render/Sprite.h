#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Render/Image.h"

namespace engine {

// A region of an image placed in the world: `pivot` is normalised with (0, 0)
// at the region's bottom left; `pixelsPerUnit` image pixels make one world unit.
struct Sprite {
  std::string name;
  std::shared_ptr<const Image> image;
  Rect rect;  // pixels of `image`, origin at its top left
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.f;
  bool placeholder = false;  // stands in for a sprite that was not found

  Vec2 WorldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
  // The region's corners in local world units, relative to the pivot (y up).
  Vec2 LocalMin() const { return {-pivot.x * WorldSize().x, -pivot.y * WorldSize().y}; }
  Vec2 LocalMax() const { return LocalMin() + WorldSize(); }
};

struct SpriteDef {
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.f;
  std::optional<Rect> rect{};  // the whole image when unset
};

// Where a sprite's pixels are: not known, a PNG not decoded yet, decoding on
// a background thread, or in memory.
enum class SpriteState { Unknown, OnDisk, Decoding, Decoded };

// Every sprite by name. On first use it loads the PNGs under AssetFolder()/art
// (the file stem is the sprite name) with overrides from art/sprites.json:
// {"name": {"pivot": [x, y], "pixelsPerUnit": n, "rect": [x, y, w, h]}}, or the same
// entries under "sprites" beside a folder-wide "pixelsPerUnit".
class Sprites {
 public:
  // A missing sprite logs an error (once per name) and gives a magenta placeholder.
  static const Sprite& Get(std::string_view name);
  // Null when missing, without logging.
  static const Sprite* Find(std::string_view name);
  static bool Has(std::string_view name) { return Find(name) != nullptr; }
  // Without decoding anything.
  static SpriteState StateOf(std::string_view name);
  // For programs that refuse to start with art missing: throws
  // std::runtime_error naming the file when the sprite has no PNG, or its PNG
  // is not whole (no PNG header, or cut short before its end chunk). Reads
  // only the file's two ends, so the art need not be decoded to be checked.
  static void CheckFile(std::string_view name);

  // Loads every PNG under `folder` and its sprites.json, replacing sprites of
  // the same name. Throws std::runtime_error for a bad sprites.json; an
  // unreadable PNG is logged and skipped.
  static void LoadFolder(const std::filesystem::path& folder);

  // Starts decoding these sprites' PNGs on a few background threads, in the
  // order given; names decoded already, under way or unknown are skipped. A
  // lookup takes the image from there, waiting for it if its decode is still
  // under way: the same sprite as one decoded at the lookup.
  static void DecodeInBackground(const std::vector<std::string>& names);

  // While one lives, a lookup of a sprite not decoded yet answers a stand-in
  // (the magenta square) and notes the name instead of decoding it: for
  // learning what a frame would draw without paying for its art. Holders of
  // the stand-in look again once the last one goes.
  class DeferDecoding {
   public:
    DeferDecoding();
    ~DeferDecoding();
    DeferDecoding(const DeferDecoding&) = delete;
    DeferDecoding& operator=(const DeferDecoding&) = delete;
    // The sprites looked up and not decoded, each once.
    std::vector<std::string> Names() const;
  };
  static const Sprite& Add(std::string name, Image image, SpriteDef def = {});
  // Forgets every sprite; the next lookup loads the asset folder again.
  static void Clear();
  static std::vector<std::string> Names();
  // Changes whenever sprites are added or removed, so holders of a Sprite* can re-resolve.
  static std::uint64_t Generation();
};

}  // namespace engine
