/*
 * Measures and draws text through one cached layout step. The layout is made in screen pixels, so
 * the preferred sizes divide by the pixel scale to get back to reference units, while Draw uses
 * the pixel values directly. Draw asks for the layout at the rectangle it is given, aligns the
 * block and its lines in the canvas bounds, and colours each piece as it is painted.
 */
#include "engine/UI/Label.h"

#include <cmath>
#include <optional>

#include "engine/App/Input.h"
#include "engine/Render/Painter.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/TextLayout.h"
#include "engine/UI/UiTree.h"

namespace engine {

// Wrapped (drawing, height) and unwrapped (preferred width) layouts are kept
// apart, so asking for one does not throw the other away.
struct Label::Cache {
  // The key spells out the inputs the block was built from. Keys made by Layout contain separators
  // and so are never empty, which makes a fresh slot miss on first use.
  struct Slot {
    std::string key;
    detail::TextBlock block;
  };
  Slot wrapped;
  Slot unwrapped;
};

Label::Label() : cache_(std::make_unique<Cache>()) {}
// Defined here because unique_ptr needs the complete Cache type to delete it, and the header only
// declares it.
Label::~Label() = default;

float Label::PixelScale() const {
  float scale = std::abs(GetTransform().LossyScale().y);
  // A scale of zero becomes 1, since the preferred sizes divide by this value.
  return scale > 0.f ? scale : 1.f;
}

// Rounds to whole pixels and never below 1: size 40 at scale 0.33 is 13.2 and gives 13.
int Label::PixelSize() const { return std::max(1, static_cast<int>(std::lround(fontSize_ * PixelScale()))); }

const detail::TextBlock& Label::Layout(bool wrapped, const std::optional<UiRect>& own) const {
  int pixels = PixelSize();
  float wrapWidth = 0.f;
  // Zero stands for no wrapping width, so a rectangle of no width is raised to one pixel to keep
  // wrapping on.
  if (wrapped && wrap_) wrapWidth = own ? std::max(1.f, own->width * PixelScale()) : 0.f;
  // Whatever affects the layout must be part of this key, or a change to it would keep showing the
  // old block. The label's own colour is left out because Draw applies it later. The text comes
  // last, so a separator inside it cannot be mistaken for another field.
  std::string key = std::to_string(pixels) + "|" + std::to_string(wrapWidth) + "|" + (bold_ ? "b" : "") +
                    (richText_ ? "r" : "") + (longWords_ == detail::LongWords::Break ? "w" : "") + "|" + std::to_string(lineSpacing_) + "|" + text_;
  auto& slot = wrapped ? cache_->wrapped : cache_->unwrapped;
  if (key != slot.key) {
    std::vector<TextRun> runs = richText_ ? ParseRichText(text_) : std::vector<TextRun>{{text_, false, std::nullopt}};
    if (bold_) {
      for (auto& run : runs) run.bold = true;
    }
    slot.block = detail::LayoutText(runs, pixels, wrapWidth, lineSpacing_, longWords_);
    slot.key = std::move(key);
  }
  // The reference points into the cache; a later call for the same slot with other inputs
  // overwrites the block behind it.
  return slot.block;
}

float Label::PreferredWidth() const { return Layout(false, std::nullopt).width / PixelScale(); }

float Label::PreferredHeight() const {
  auto* rect = Rect();
  return Layout(true, rect ? std::optional(rect->Rect()) : std::nullopt).height / PixelScale();
}

void Label::Draw(Painter& painter, const UiDrawState& state) {
  auto* rect = Rect();
  if (!rect || text_.empty()) return;
  Color base = GetColor();
  Color tint = Tint();
  float alpha = base.a * tint.a * state.alpha;
  if (alpha <= 0.f) return;
  const auto& block = Layout(true, state.localRect);
  // Upright text in the rectangle's bounds, canvas space (y up).
  UiRect box = detail::CanvasBounds(*rect, state.localRect);
  // Relies on the enumerators' order, three to a row: MiddleRight is 5, giving column 2 and row 1.
  int column = static_cast<int>(alignment_) % 3;
  int row = static_cast<int>(alignment_) / 3;
  float blockTop = box.y + box.height;
  // With a box 100 high and a block of 40, the middle row starts 30 below the top. A block taller
  // than the box gives a negative shift and overflows both ends evenly.
  if (row == 1) blockTop -= (box.height - block.height) * 0.5f;
  if (row == 2) blockTop = box.y + block.height;
  TextStyle style;
  style.size = static_cast<float>(PixelSize());
  for (auto& piece : block.pieces) {
    float lineWidth = block.lineWidths[static_cast<std::size_t>(piece.line)];
    // The column factor 0, 0.5 or 1 is the share of the line's free width left of it.
    float left = box.x + (box.width - lineWidth) * (column * 0.5f);
    float top = blockTop - static_cast<float>(piece.line) * block.lineHeight;
    Color c = piece.color.value_or(base);
    style.face = piece.bold ? FontFace::Bold : FontFace::Regular;
    // A run's own colour replaces the label's red, green and blue but is still faded by the
    // label's alpha, so fading the label fades coloured runs too.
    style.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, (piece.color ? c.a * base.a : base.a) * tint.a * state.alpha};
    painter.DrawText(piece.text, CanvasSpaceToScreen({left + piece.x, top}), style);
  }
}

void Label::LoadFields(const nlohmann::json& fields) {
  Graphic::LoadFields(fields);
  FieldReader reader(fields, "Label");
  reader.Read("text", text_);
  reader.Read("fontSize", fontSize_);
  reader.Read("bold", bold_);
  reader.Read("richText", richText_);
  reader.Read("wrap", wrap_);
  reader.Read("lineSpacing", lineSpacing_);
  reader.ReadEnum("alignment", alignment_,
                                {std::pair{"UpperLeft", TextAlignment::UpperLeft},
                                 std::pair{"UpperCenter", TextAlignment::UpperCenter},
                                 std::pair{"UpperRight", TextAlignment::UpperRight},
                                 std::pair{"MiddleLeft", TextAlignment::MiddleLeft},
                                 std::pair{"MiddleCenter", TextAlignment::MiddleCenter},
                                 std::pair{"MiddleRight", TextAlignment::MiddleRight},
                                 std::pair{"LowerLeft", TextAlignment::LowerLeft},
                                 std::pair{"LowerCenter", TextAlignment::LowerCenter},
                                 std::pair{"LowerRight", TextAlignment::LowerRight}});
}

}  // namespace engine
