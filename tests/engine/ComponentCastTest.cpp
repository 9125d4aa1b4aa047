#include <gtest/gtest.h>

#include <utility>

#include "engine/Scene/ComponentCast.h"

namespace engine::testing {
namespace {

struct Shape : Component {};
struct Round : Shape {};
struct Square : Shape {};
struct Clickable {
  virtual ~Clickable() = default;
};
struct RoundButton : Round, Clickable {};

template <int N>
struct Numbered : Component {};

// The remembered answer must match dynamic_cast for bases, siblings and
// cross-casts to interfaces, on the first ask and on later ones.
TEST(ComponentCastTest, AnswersAsDynamicCastDoes) {
  Round round;
  Square square;
  RoundButton button;
  Component plain;
  for (int ask = 0; ask < 2; ++ask) {
    EXPECT_EQ(ComponentCast<Shape>(&round), &round);
    EXPECT_EQ(ComponentCast<Round>(&round), &round);
    EXPECT_EQ(ComponentCast<Round>(&square), nullptr);
    EXPECT_EQ(ComponentCast<Shape>(&plain), nullptr);
    EXPECT_EQ(ComponentCast<Clickable>(&button), static_cast<Clickable*>(&button));
    EXPECT_EQ(ComponentCast<Clickable>(&round), nullptr);
    EXPECT_EQ(ComponentCast<Round>(static_cast<Component*>(&button)), static_cast<Round*>(&button));
    EXPECT_EQ(ComponentCast<Shape>(nullptr), nullptr);
  }
}

// More dynamic types than the table remembers still get right answers.
template <int... N>
void AskMany(std::integer_sequence<int, N...>) {
  auto ask = [](auto&& component, bool isShape) {
    EXPECT_EQ(ComponentCast<Shape>(&component) != nullptr, isShape);
  };
  for (int round = 0; round < 2; ++round) {
    (ask(Numbered<N>{}, false), ...);
    ask(Round{}, true);
  }
}

TEST(ComponentCastTest, StaysRightWhenItsTableIsFull) { AskMany(std::make_integer_sequence<int, 200>{}); }

}  // namespace
}  // namespace engine::testing
