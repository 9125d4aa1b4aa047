/*
 * Walks the children once from left to right, keeping a running x that starts at the left padding.
 * When fitContent_ is on, the own width is settled before any child is placed. Child sizes are
 * read and handed back unchanged.
 */
#include "engine/UI/HorizontalLayout.h"

#include "engine/Scene/FieldReader.h"
#include "engine/UI/RectTransform.h"

namespace engine {

void HorizontalLayout::Arrange() {
  auto& own = OwnRect();
  auto children = LaidOutChildren();
  if (fitContent_) {
    float width = padding_.left + padding_.right;
    // The gap counts for every child but the first: widths 100 and 50, spacing 10 and padding 5 on
    // both sides give 5 + 5 + 100 + 10 + 50 = 170.
    for (std::size_t i = 0; i < children.size(); ++i) width += children[i]->Size().x + (i > 0 ? spacing_ : 0.f);
    if (own.Size().x != width) own.SetSize({width, own.Size().y});
  }
  float innerHeight = own.Size().y - padding_.top - padding_.bottom;
  float x = padding_.left;
  for (auto* child : children) {
    Vec2 size = child->Size();
    float y = padding_.top;
    // A child taller than the padded height overhangs evenly: height 100 in 80 shifts y by -10.
    if (alignment_ == RowAlignment::Middle) y += (innerHeight - size.y) * 0.5f;
    if (alignment_ == RowAlignment::Bottom) y += innerHeight - size.y;
    PlaceFromTopLeft(*child, {x, y}, size);
    x += size.x + spacing_;
  }
}

void HorizontalLayout::LoadFields(const nlohmann::json& fields) {
  LayoutGroup::LoadFields(fields);
  FieldReader reader(fields, "HorizontalLayout");
  reader.Read("spacing", spacing_);
  reader.ReadEnum("alignment", alignment_,
                                {std::pair{"Top", RowAlignment::Top}, std::pair{"Middle", RowAlignment::Middle},
                                 std::pair{"Bottom", RowAlignment::Bottom}});
}

}  // namespace engine
