#pragma once

namespace engine {

// Easing of a tween's progress. Each maps 0 to 0 and 1 to 1; Back and Elastic
// overshoot in between.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The eased value of progress `t` (0 to 1).
float EaseValue(Ease ease, float t);

}  // namespace engine
