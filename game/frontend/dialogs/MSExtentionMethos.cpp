/*
 * Static helpers that keep no state: a screen rectangle for a transform, ordinal suffixes, word
 * wrapping and image compositing.
 */
#include "game/frontend/dialogs/MSExtentionMethos.h"

#include <sstream>
#include <stdexcept>

#include "engine/App/Input.h"
#include "engine/Scene/Transform.h"

namespace game {

MSExtentionMethos::Rect MSExtentionMethos::getWorldRect(const engine::RectTransform& transform) {
  const auto scale = transform.GetTransform().LossyScale();
  const auto position = transform.GetTransform().Position();
  const auto size = transform.Size();
  const float width = size.x * scale.x;
  const float height = size.y * scale.y;
  const auto pivot = transform.Pivot();
  // Positions count up from the bottom, while the result counts down from the top. On a screen
  // 1000 high, a rectangle 100 high at y 300 with its pivot in the middle gives 700 - 50 = 650 for
  // its top edge.
  return {position.x - width * pivot.x,
          (static_cast<float>(engine::Screen::Height()) - position.y) - height * (1.f - pivot.y), width, height};
}

std::string MSExtentionMethos::ToOrdinal(int value) {
  // The last two digits are tested first: 112 leaves 12 and gets "th", while 22 falls through to
  // its last digit and gets "nd".
  const int hundred = value % 100;
  if (hundred == 11 || hundred == 12 || hundred == 13) return "th";
  switch (value % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

std::string MSExtentionMethos::WrapText(const std::string& sentence, std::size_t columnWidth) {
  std::string out, line;
  std::size_t start = 0;
  while (start <= sentence.size()) {
    const auto end = sentence.find(' ', start);
    const std::string word = sentence.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The space after the new word is not counted. At width 5, "aa bb cc" first holds "aa "; 3 + 2
    // fits, giving "aa bb "; then 6 + 2 is too long, so the result is "aa bb ", a line feed and
    // "cc ".
    if (line.size() + word.size() > columnWidth) {
      out += line + "\n";
      line.clear();
    }
    line += word + " ";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!line.empty()) out += line;
  return out;
}

engine::Image& MSExtentionMethos::AlphaBlend(std::vector<engine::Image>& aBottom) {
  if (aBottom.empty()) throw std::invalid_argument("AlphaBlend needs at least one image");
  auto& bottom = aBottom.front();
  for (std::size_t i = 1; i < aBottom.size(); ++i) {
    const auto& top = aBottom[i];
    // Checked as each image's turn comes, so when a later one throws, the earlier ones are already
    // blended into the first.
    if (top.Width() != bottom.Width() || top.Height() != bottom.Height()) {
      throw std::invalid_argument("AlphaBlend: every image needs the first one's size");
    }
    for (int y = 0; y < bottom.Height(); ++y) {
      for (int x = 0; x < bottom.Width(); ++x) {
        const auto b = bottom.At(x, y);
        const auto t = top.At(x, y);
        const float ta = t.a / 255.f, ba = b.a / 255.f;
        const float a = ta + ba * (1.f - ta);
        auto mix = [&](std::uint8_t bc, std::uint8_t tc) {
          if (a <= 0.f) return std::uint8_t{0};
          // Colors are weighted by alpha and divided by the combined alpha. With both alphas at
          // 0.5, a is 0.75, so the bottom color counts for one third and the top for two thirds.
          // The zero check above avoids dividing by 0 where both pixels are fully transparent.
          const float c = (bc / 255.f * ba * (1.f - ta) + tc / 255.f * ta) / a;
          return static_cast<std::uint8_t>(c * 255.f + 0.5f);
        };
        bottom.Set(x, y, {mix(b.r, t.r), mix(b.g, t.g), mix(b.b, t.b), static_cast<std::uint8_t>(a * 255.f + 0.5f)});
      }
    }
  }
  return bottom;
}

}  // namespace game
