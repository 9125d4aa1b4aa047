/*
 * Places children in equal cells, filling each row before the next one below. Arrange gets the
 * column count from ColumnsFor, may fit its own height to the rows, then shifts the whole block by
 * the alignment.
 */
#include "engine/UI/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene/FieldReader.h"
#include "engine/UI/RectTransform.h"

namespace engine {

int GridLayout::ColumnsFor(float width) const {
  if (columns_ > 0) return columns_;
  float inner = width - padding_.left - padding_.right;
  float stride = cellSize_.x + spacing_.x;
  // n cells have n - 1 gaps, so one spacing is added before dividing: inner width 320, cells of
  // 100 and spacing 10 give 330 / 110 = 3. The small term keeps rounding from losing a column that
  // just fits.
  int fit = stride > 0.f ? static_cast<int>(std::floor((inner + spacing_.x) / stride + 1e-4f)) : 1;
  // At least 1, because Arrange divides by it.
  return std::max(1, fit);
}

void GridLayout::Arrange() {
  auto& own = OwnRect();
  auto children = LaidOutChildren();
  const int count = static_cast<int>(children.size());
  Vec2 size = own.Size();
  const int columns = ColumnsFor(size.x);
  // Rounds up: 7 children in 3 columns make 3 rows, and no children make 0.
  const int rows = (count + columns - 1) / columns;
  if (fitContent_) {
    float height = padding_.top + padding_.bottom + rows * cellSize_.y + std::max(0, rows - 1) * spacing_.y;
    if (size.y != height) {
      own.SetSize({size.x, height});
      size = own.Size();
    }
  }
  // Fewer children than columns are aligned as a block of their own width; a short last row keeps
  // the left edge of the rows above.
  const int usedColumns = std::min(columns, count);
  float blockWidth = usedColumns * cellSize_.x + std::max(0, usedColumns - 1) * spacing_.x;
  float freeWidth = size.x - padding_.left - padding_.right - blockWidth;
  float shift = alignment_ == GridAlignment::Left ? 0.f : alignment_ == GridAlignment::Center ? freeWidth * 0.5f : freeWidth;
  for (int i = 0; i < count; ++i) {
    int column = i % columns, row = i / columns;
    Vec2 offset{padding_.left + shift + column * (cellSize_.x + spacing_.x), padding_.top + row * (cellSize_.y + spacing_.y)};
    PlaceFromTopLeft(*children[static_cast<std::size_t>(i)], offset, cellSize_);
  }
}

void GridLayout::LoadFields(const nlohmann::json& fields) {
  LayoutGroup::LoadFields(fields);
  FieldReader reader(fields, "GridLayout");
  reader.Read("cellSize", cellSize_);
  reader.Read("spacing", spacing_);
  reader.Read("columns", columns_);
  reader.ReadEnum("alignment", alignment_,
                                {std::pair{"Left", GridAlignment::Left}, std::pair{"Center", GridAlignment::Center},
                                 std::pair{"Right", GridAlignment::Right}});
}

}  // namespace engine
