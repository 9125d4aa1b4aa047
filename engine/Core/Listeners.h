#pragma once
#include <functional>
#include <map>

namespace engine {

// A list of callbacks (a button's clicks, a scroll view's moves). Add returns
// an id for Remove; a callback may add or remove listeners while being called.
template <class... Args>
class Listeners {
 public:
  using Callback = std::function<void(Args...)>;

  int Add(Callback callback) {
    int id = nextId_++;
    callbacks_.emplace(id, std::move(callback));
    return id;
  }
  void Remove(int id) { callbacks_.erase(id); }
  void Clear() { callbacks_.clear(); }
  bool Empty() const { return callbacks_.empty(); }

  void Invoke(Args... args) const {
    auto snapshot = callbacks_;
    for (auto& [id, callback] : snapshot) callback(args...);
  }

 private:
  std::map<int, Callback> callbacks_;
  int nextId_ = 1;
};

}  // namespace engine
