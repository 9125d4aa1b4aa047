#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Runs `then` on the main thread after `seconds` of real time (in the next frame
// for 0), as a wall's answers arrive, unless `generation` has moved on by then
// (the stand-in was reset and the answer belongs to its earlier life).
void WallLater(const std::uint64_t& generation, double seconds, std::function<void()> then);

// A wall's id for one credit: `prefix`, "-" and 16 random hex digits.
std::string NewTransactionId(std::string_view prefix);

}  // namespace platform
