#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Runs `then` on the main thread after `seconds` of real time (in the next frame
// for 0), as a wall's answers arrive. The wait is a task of the current engine:
// an answer still due when the engine ends never comes.
void WallLater(double seconds, std::function<void()> then);

// A wall's id for one credit: `prefix`, "-" and 16 random hex digits.
std::string NewTransactionId(std::string_view prefix);

}  // namespace platform
