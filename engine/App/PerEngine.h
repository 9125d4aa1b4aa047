#pragma once
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
// Every PerEngine value, so the engine can put them back when it starts and
// when it ends. Main thread only, like the values themselves.
class PerEngineSlot {
 public:
  PerEngineSlot(const PerEngineSlot&) = delete;
  PerEngineSlot& operator=(const PerEngineSlot&) = delete;

 protected:
  PerEngineSlot();
  ~PerEngineSlot();

 private:
  friend void ResetPerEngineValues();
  virtual void Restore() = 0;
};
// Called by Engine's constructor (after its own state is made) and destructor
// (after the world and the systems are gone).
void ResetPerEngineValues();
}  // namespace detail

// A static that belongs to the current engine rather than to the process: a
// singleton's instance, a "popup is showing" flag, a list of callbacks, the
// reference to an installed stand-in. Each new Engine finds it at its initial
// value, and the engine's end puts it back there, so references to objects of
// an ended engine become empty and nothing is reset by hand.
//
// Reads like the value: `static inline PerEngine<bool> isShowing{false};`
// then `if (isShowing) …`, `isShowing = true;`, `instance->Foo()`; a list of
// callbacks takes `onClose += f;` and is called as `onClose()`.
template <class T>
class PerEngine final : detail::PerEngineSlot {
 public:
  PerEngine() : initial_{}, value_{} {}
  explicit PerEngine(T initial) : initial_(initial), value_(std::move(initial)) {}

  T& Value() { return value_; }
  const T& Value() const { return value_; }
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  auto operator->() {
    if constexpr (std::is_pointer_v<T>) return value_;
    else return &value_;
  }
  auto operator->() const {
    if constexpr (std::is_pointer_v<T>) return value_;
    else return &value_;
  }
  // Compares as the value does (`name == "Knife_01"`, which a conversion alone does not reach).
  template <class U>
    requires(!std::is_base_of_v<detail::PerEngineSlot, U>) && requires(const T& t, const U& u) { t == u; }
  bool operator==(const U& other) const {
    return value_ == other;
  }
  template <class U>
    requires std::is_assignable_v<T&, U&&>
  PerEngine& operator=(U&& value) {
    value_ = std::forward<U>(value);
    return *this;
  }
  // A list of callbacks adds and removes as the list does, and a callback calls.
  template <class U>
    requires requires(T& t, U&& u) { t += std::forward<U>(u); }
  PerEngine& operator+=(U&& value) {
    value_ += std::forward<U>(value);
    return *this;
  }
  template <class U>
    requires requires(T& t, U&& u) { t -= std::forward<U>(u); }
  PerEngine& operator-=(U&& value) {
    value_ -= std::forward<U>(value);
    return *this;
  }
  template <class... Args>
    requires std::is_invocable_v<const T&, Args&&...>
  decltype(auto) operator()(Args&&... args) const {
    return std::invoke(value_, std::forward<Args>(args)...);
  }

 private:
  struct None {};
  using Initial = std::conditional_t<std::is_copy_constructible_v<T>, T, None>;
  void Restore() override {
    if constexpr (std::is_copy_constructible_v<T>) value_ = initial_;
    else value_ = T{};
  }
  [[no_unique_address]] Initial initial_;
  T value_;
};

}  // namespace engine
