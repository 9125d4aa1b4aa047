#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Core/Listeners.h"

namespace platform {

// An event of a wall stand-in, over engine::Listeners. Handlers are kept per
// owner, as a real SDK's multicast events keep them per delegate: an owner
// that removes and adds its handler again still holds one.
template <class... Args>
class WallEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(const void* owner, Handler handler) { entries_.push_back({owner, listeners_.Add(std::move(handler))}); }
  // Removes the newest handler of `owner`; nothing when it holds none.
  void Remove(const void* owner) {
    auto it = std::find_if(entries_.rbegin(), entries_.rend(), [owner](const Entry& e) { return e.owner == owner; });
    if (it == entries_.rend()) return;
    listeners_.Remove(it->id);
    entries_.erase(std::next(it).base());
  }
  std::size_t CountOf(const void* owner) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [owner](const Entry& e) { return e.owner == owner; }));
  }
  std::size_t Count() const { return entries_.size(); }
  void Clear() {
    listeners_.Clear();
    entries_.clear();
  }

  // As Listeners calls: a handler removed meanwhile is not called afterwards.
  void Raise(Args... args) const { listeners_.Invoke(args...); }

 private:
  struct Entry {
    const void* owner;
    int id;
  };
  engine::Listeners<Args...> listeners_;
  std::vector<Entry> entries_;
};

}  // namespace platform
