#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Render/RenderTypes.h"

namespace engine {

// RGBA pixels in memory, rows from the top. Sprites are cut from images;
// frames are read back into images.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Color8 fill = {});

  // Throws std::runtime_error naming the file and the reason.
  static Image Load(const std::filesystem::path& file);
  void SavePng(const std::filesystem::path& file) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  Color8 At(int x, int y) const;
  void Set(int x, int y, Color8 color);
  void FillRect(int x, int y, int w, int h, Color8 color);
  const std::uint8_t* Data() const { return pixels_.data(); }
  std::uint8_t* Data() { return pixels_.data(); }
  int Pitch() const { return width_ * 4; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
