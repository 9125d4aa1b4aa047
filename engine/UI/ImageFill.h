#pragma once
#include <vector>

#include "engine/Core/Math.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };
// Where the fill starts: an edge for the linear fills, the direction of
// the first ray from the centre for the radial one.
enum class ImageFillOrigin { Left, Right, Bottom, Top };
enum class FillDirection { Clockwise, CounterClockwise };

namespace detail {

// The filled part of a rectangle as triangles, in fractions of the
// rectangle (0,0 bottom left, 1,1 top right); texture coordinates follow
// the same fractions. An amount of 0 gives nothing, 1 the whole rectangle.
std::vector<Vec2> FillTriangles(FillMethod method, ImageFillOrigin origin, FillDirection direction, float amount);

}  // namespace detail
}  // namespace engine
