#pragma once
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// What a Subscription needs of its list, whatever the callback's arguments.
class ListenerTable {
 public:
  virtual ~ListenerTable() = default;
  virtual void Remove(int id) = 0;
};
}  // namespace detail

// Keeps one callback in a Listeners list for as long as it lives: destroying
// or resetting it removes the callback. Move-only. Safe when the list has gone
// first (a button destroyed before the panel that listens to it).
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::ListenerTable> table, int id) : table_(std::move(table)), id_(id) {}
  Subscription(Subscription&& other) noexcept : table_(std::move(other.table_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      table_ = std::move(other.table_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Removes the callback now; nothing happens when it or its list is gone.
  void Reset() {
    if (auto table = table_.lock()) table->Remove(id_);
    table_.reset();
    id_ = 0;
  }
  // True while the list still exists and this subscription has not been reset.
  bool Active() const { return id_ != 0 && !table_.expired(); }

 private:
  std::weak_ptr<detail::ListenerTable> table_;
  int id_ = 0;
};

// A list of callbacks (a button's clicks, a scroll view's moves, log lines,
// loaded scenes). Subscribe returns a Subscription that removes the callback
// when it goes; Add returns an id for Remove, for a callback that lives as
// long as the list. While the list is being invoked a callback may add or
// remove listeners: one removed during the call is not called afterwards, one
// added is called from the next Invoke on.
template <class... Args>
class Listeners {
 public:
  using Callback = std::function<void(Args...)>;

  Listeners() = default;
  // A copy would share or split subscriptions silently.
  Listeners(const Listeners&) = delete;
  Listeners& operator=(const Listeners&) = delete;
  // A move takes the callbacks and their subscriptions along; the list moved
  // from is empty, and one replaced by a move has gone for its subscriptions.
  Listeners(Listeners&& other) noexcept : table_(std::exchange(other.table_, std::make_shared<Table>())) {}
  Listeners& operator=(Listeners&& other) noexcept {
    if (this != &other) table_ = std::exchange(other.table_, std::make_shared<Table>());
    return *this;
  }

  [[nodiscard]] Subscription Subscribe(Callback callback) {
    int id = Add(std::move(callback));
    return Subscription(table_, id);
  }
  int Add(Callback callback) {
    int id = table_->nextId++;
    table_->callbacks.emplace(id, std::make_shared<Callback>(std::move(callback)));
    return id;
  }
  void Remove(int id) { table_->Remove(id); }
  void Clear() { table_->callbacks.clear(); }
  bool Empty() const { return table_->callbacks.empty(); }

  void Invoke(Args... args) const {
    // Ids first: the map may change under the calls. A callback removed
    // meanwhile is skipped; the shared pointer keeps a running one alive
    // while it removes itself.
    std::vector<int> ids;
    ids.reserve(table_->callbacks.size());
    for (auto& entry : table_->callbacks) ids.push_back(entry.first);
    auto keep = table_;  // the list's owner may be destroyed by a callback
    for (int id : ids) {
      auto it = keep->callbacks.find(id);
      if (it == keep->callbacks.end()) continue;
      auto callback = it->second;
      (*callback)(args...);
    }
  }

 private:
  struct Table final : detail::ListenerTable {
    std::map<int, std::shared_ptr<Callback>> callbacks;
    int nextId = 1;
    void Remove(int id) override { callbacks.erase(id); }
  };
  std::shared_ptr<Table> table_ = std::make_shared<Table>();
};

}  // namespace engine
