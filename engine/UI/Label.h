#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/UI/Graphic.h"
#include "engine/UI/TextLayout.h"

namespace engine {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

namespace detail {
struct TextBlock;
}

// A text label in its rectangle: DejaVu Sans, regular or bold, at a size in
// reference units, drawn at the pixel size the canvas scale gives. Rich text
// (see RichText.h) when richText is on; lines wrap at the rectangle's width
// when wrap is on and overflow it otherwise. Labels are drawn upright:
// rotation does not apply to text.
class Label : public Graphic {
 public:
  Label();
  ~Label() override;

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  bool Bold() const { return bold_; }
  void SetBold(bool bold) { bold_ = bold; }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
  bool RichText() const { return richText_; }
  void SetRichText(bool rich) { richText_ = rich; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap) { wrap_ = wrap; }
  // Wrapped text: a word wider than the rectangle stands alone on its line, or is broken.
  detail::LongWords LongWords() const { return longWords_; }
  void SetLongWords(detail::LongWords longWords) { longWords_ = longWords; }
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }

  // What the text needs, in reference units: the widest line without
  // wrapping, and the height of all lines at the rectangle's width.
  float PreferredWidth() const;
  float PreferredHeight() const;

  void Draw(Painter& painter, const UiDrawState& state) override;
  void LoadFields(const nlohmann::json& fields) override;

 private:
  // Pixels per reference unit where the label is drawn.
  float PixelScale() const;
  int PixelSize() const;
  // Wrapped text wraps at the width of `own`, the label's rectangle (none:
  // no wrapping width, as without a RectTransform).
  const detail::TextBlock& Layout(bool wrapped, const std::optional<UiRect>& own) const;

  std::string text_;
  float fontSize_ = 40.f;
  bool bold_ = false;
  TextAlignment alignment_ = TextAlignment::UpperLeft;
  bool richText_ = true;
  bool wrap_ = true;
  detail::LongWords longWords_ = detail::LongWords::StandAlone;
  float lineSpacing_ = 1.f;

  struct Cache;
  mutable std::unique_ptr<Cache> cache_;
};

}  // namespace engine
