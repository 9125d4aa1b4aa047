#pragma once
#include <string>
#include <vector>

#include "engine/Render/Image.h"
#include "engine/UI/RectTransform.h"

namespace game {

// The template's spare helpers; nothing in the game calls them.
class MSExtentionMethos {
 public:
  struct Rect {
    float x, y, width, height;
  };
  // The rectangle on screen, measured from the top of the screen.
  static Rect getWorldRect(const engine::RectTransform& transform);
  // The English ordinal suffix alone: 1 "st", 2 "nd", 3 "rd", 11 to 13 "th".
  static std::string ToOrdinal(int value);
  // Lines of at most `columnWidth` characters where the words allow; each
  // emitted line keeps its trailing space and ends in a line feed, the last has none.
  static std::string WrapText(const std::string& sentence, std::size_t columnWidth);
  // Composites every later image over the first with the "over" rule, in
  // order, into the first, and returns it. All have the first one's size.
  static engine::Image& AlphaBlend(std::vector<engine::Image>& aBottom);
};

}  // namespace game
