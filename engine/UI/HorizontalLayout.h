#pragma once
#include "engine/UI/LayoutGroup.h"

namespace engine {

enum class RowAlignment { Top, Middle, Bottom };

// Places children side by side from the left, each at its own size, with
// spacing between them; vertically at the top, middle or bottom of the
// padded height. With fitContent the layout's width becomes that of the row.
class HorizontalLayout : public LayoutGroup {
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing) { spacing_ = spacing; }
  RowAlignment Alignment() const { return alignment_; }
  void SetAlignment(RowAlignment alignment) { alignment_ = alignment; }

  void Arrange() override;
  void LoadFields(const nlohmann::json& fields) override;

 private:
  float spacing_ = 0.f;
  RowAlignment alignment_ = RowAlignment::Middle;
};

}  // namespace engine
