#pragma once
#include <cstddef>
#include <utility>

#include "engine/App/PerEngine.h"
#include "engine/Scene/Ref.h"

namespace game {

// A kept instance (a singleton's, a scene manager's): reads and assigns like
// the Ref it holds, and belongs to the current engine, so a new engine finds
// it empty whatever the last one left there.
template <class T>
class PerEngineRef {
 public:
  T* Get() const { return ref_->Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  operator const engine::Ref<T>&() const { return *ref_; }
  PerEngineRef& operator=(engine::Ref<T> ref) {
    ref_ = std::move(ref);
    return *this;
  }
  void Reset() { ref_->Reset(); }

 private:
  engine::PerEngine<engine::Ref<T>> ref_;
};

}  // namespace game
