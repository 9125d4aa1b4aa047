#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// An event of a wall stand-in. Handlers are kept per owner, as a real SDK's
// multicast events keep them per delegate: an owner that removes and adds its
// handler again still holds one.
template <class... Args>
class WallEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(const void* owner, Handler handler) { handlers_.push_back({owner, std::move(handler)}); }
  // Removes the newest handler of `owner`; nothing when it holds none.
  void Remove(const void* owner) {
    auto it = std::find_if(handlers_.rbegin(), handlers_.rend(), [owner](const Entry& e) { return e.owner == owner; });
    if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
  }
  std::size_t CountOf(const void* owner) const {
    return static_cast<std::size_t>(
        std::count_if(handlers_.begin(), handlers_.end(), [owner](const Entry& e) { return e.owner == owner; }));
  }
  std::size_t Count() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

  // Calls a snapshot, so a handler may remove itself or others while it runs.
  void Raise(Args... args) const {
    auto snapshot = handlers_;
    for (auto& entry : snapshot) entry.handler(args...);
  }

 private:
  struct Entry {
    const void* owner;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};

}  // namespace platform
