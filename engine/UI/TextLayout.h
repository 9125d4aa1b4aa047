#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Math.h"
#include "engine/UI/RichText.h"

namespace engine::detail {

// One piece of laid-out text: a single style on a single line. x is from
// the line's left end, in pixels.
struct TextPiece {
  std::string text;
  bool bold = false;
  std::optional<Color> color;
  float x = 0.f;
  float width = 0.f;
  int line = 0;
};

struct TextBlock {
  std::vector<TextPiece> pieces;
  std::vector<float> lineWidths;
  float lineHeight = 0.f;  // pixels from one line's top to the next
  float width = 0.f;       // the widest line
  float height = 0.f;
};

// What wrapping does with a word wider than the whole line.
enum class LongWords { StandAlone, Break };

// Lays out runs at a font size in pixels, breaking lines at "\n" and, when
// wrapWidth is positive, between words that would pass it; a longer word
// stands alone on its line, or is broken between characters. Measured with
// the same DejaVu faces the painter draws with, so layout and drawing agree.
TextBlock LayoutText(const std::vector<TextRun>& runs, int pixelSize, float wrapWidth, float lineSpacing = 1.f,
                     LongWords longWords = LongWords::StandAlone);
float MeasureTextWidth(std::string_view utf8, bool bold, int pixelSize);
float FontLineSkip(int pixelSize);
// False when the font files cannot be opened (text then measures as empty).
bool FontsAvailable();

}  // namespace engine::detail
