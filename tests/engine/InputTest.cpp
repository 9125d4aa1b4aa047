#include <gtest/gtest.h>

#include <functional>

#include "engine/App/Engine.h"
#include "engine/App/Input.h"

using namespace engine;

namespace {

struct Seen {
  bool down, held, up;
  bool operator==(const Seen&) const = default;
};

Seen Pointer() { return {Input::GetMouseButtonDown(), Input::GetMouseButton(), Input::GetMouseButtonUp()}; }
Seen Back() { return {Input::GetKeyDown(Key::Back), Input::GetKey(Key::Back), Input::GetKeyUp(Key::Back)}; }

// What a frame sees of events that arrived before it, and what the next frame sees.
TEST(InputTest, APressReleasedWithinOneFrameStillCountsAsHeldInThatFrame) {
  struct Case {
    const char* name;
    std::function<void()> before;  // the events ahead of the first frame
    std::function<Seen()> read;
    Seen first, second;
  } cases[] = {
      {"a quick click", [] { Input::PointerDown({5, 5}); Input::PointerUp({5, 5}); }, Pointer,
       {true, true, true}, {false, false, false}},
      {"a press that stays", [] { Input::PointerDown({5, 5}); }, Pointer, {true, true, false}, {false, true, false}},
      {"a quick tap of the back key", [] { Input::KeyDown(Key::Back); Input::KeyUp(Key::Back); }, Back,
       {true, true, true}, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;  // fresh input for each case
    c.before();
    EXPECT_EQ(c.read(), c.first);
    Input::EndFrame();
    EXPECT_EQ(c.read(), c.second);
  }
}

}  // namespace
