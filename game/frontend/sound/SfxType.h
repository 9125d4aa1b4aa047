#pragma once

namespace game {

// Kinds of sound effect, by their stored values.
enum class SfxType {
  ClickUI = 0,
  Win = 1,
  Lose = 2,
  ThrowKnife = 3,
  HitBoard = 4,
  EatApple = 5,
  BoardInit = 6,
  KnifePageChanged = 7,
  GetKnifeRandom = 8,
  GetKnifeSuccessful = 9,
};

}  // namespace game
