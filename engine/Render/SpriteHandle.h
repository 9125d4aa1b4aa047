#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Sprite;

// A sprite held by name, as components hold theirs. It resolves the name
// through Sprites and again whenever sprites are added, replaced or cleared,
// so it never hands out a pointer to a sprite that has gone.
class SpriteHandle {
 public:
  SpriteHandle() = default;
  explicit SpriteHandle(std::string_view name) : name_(name) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string_view name);
  bool Empty() const { return name_.empty(); }

  // The sprite, the magenta placeholder for a missing name (logged once), or
  // null when no name is set. Valid until sprites next change.
  const Sprite* Get() const;

 private:
  std::string name_;
  mutable const Sprite* sprite_ = nullptr;
  mutable std::uint64_t generation_ = 0;
};

}  // namespace engine
