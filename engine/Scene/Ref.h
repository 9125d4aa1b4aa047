#pragma once
#include <memory>

namespace engine {

// Liveness flag shared by an entity or component and every handle to it.
// It turns false the moment the owner is destroyed, before its memory goes.
class LifeToken {
 public:
  LifeToken() : alive_(std::make_shared<bool>(true)) {}
  void Kill() { *alive_ = false; }
  bool Alive() const { return *alive_; }
  std::weak_ptr<bool> Watch() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

// A weak handle: compares as absent once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, const LifeToken& token) : ptr_(target), alive_(token.Watch()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), alive_(other.alive_) {}

  T* Get() const {
    auto alive = alive_.lock();
    return alive && *alive ? ptr_ : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  void Reset() { *this = Ref(); }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::weak_ptr<bool> alive_;
};

}  // namespace engine
