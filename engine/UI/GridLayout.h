#pragma once
#include "engine/Core/Math.h"
#include "engine/UI/LayoutGroup.h"

namespace engine {

enum class GridAlignment { Left, Center, Right };

// Places children in equal cells, row by row from the top left. With
// columns 0 as many columns fit as the width allows (at least one); the
// block of cells sits left, centred or right in the padded width. With
// fitContent the layout's height becomes that of its rows.
class GridLayout : public LayoutGroup {
 public:
  Vec2 CellSize() const { return cellSize_; }
  void SetCellSize(Vec2 size) { cellSize_ = size; }
  Vec2 Spacing() const { return spacing_; }
  void SetSpacing(Vec2 spacing) { spacing_ = spacing; }
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns; }
  GridAlignment Alignment() const { return alignment_; }
  void SetAlignment(GridAlignment alignment) { alignment_ = alignment; }

  // The columns used for a given width.
  int ColumnsFor(float width) const;
  void Arrange() override;
  void LoadFields(const nlohmann::json& fields) override;

 private:
  Vec2 cellSize_{100.f, 100.f};
  Vec2 spacing_{};
  int columns_ = 0;
  GridAlignment alignment_ = GridAlignment::Left;
};

}  // namespace engine
