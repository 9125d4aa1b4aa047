#pragma once
#include <memory>

namespace engine::detail {

// A piece of state that belongs to the current Engine (its world, scheduler,
// scenes, templates, ...). The module's static accessors are views onto it.
// Outside an engine's life they see a detached instance instead, so a call
// from a fixture's set-up or the program's exit finds an empty state; the
// engine that starts next never sees what was left there.
template <class T>
struct Owned {
  static inline T* current = nullptr;
  static T& Get() {
    if (current) return *current;
    static T detached;
    return detached;
  }
};

// Makes a fresh T for the engine being built and points the views at it.
// The engine keeps the answer; dropping it ends the T, the views first.
template <class T>
std::shared_ptr<void> Adopt() {
  std::shared_ptr<T> state(new T(), [](T* t) {
    Owned<T>::current = nullptr;
    delete t;
  });
  Owned<T>::current = state.get();
  return state;
}

}  // namespace engine::detail
