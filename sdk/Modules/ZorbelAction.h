#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Zorbel::SDK::Ads {

// A combinable list of callbacks with value semantics: copies share their
// entries, so a callback added with + can be taken out again with -.
template <class... Args>
class ZorbelAction {
 public:
  using Function = std::function<void(Args...)>;

  ZorbelAction() = default;
  ZorbelAction(Function function) {
    if (function) entries_.push_back(std::make_shared<const Function>(std::move(function)));
  }

  ZorbelAction operator+(const ZorbelAction& other) const {
    ZorbelAction combined = *this;
    combined.entries_.insert(combined.entries_.end(), other.entries_.begin(), other.entries_.end());
    return combined;
  }
  // Removes the last occurrence of `other`'s entries, as they were combined.
  ZorbelAction operator-(const ZorbelAction& other) const {
    ZorbelAction rest = *this;
    if (other.entries_.empty() || other.entries_.size() > rest.entries_.size()) return rest;
    for (auto start = rest.entries_.size() - other.entries_.size() + 1; start-- > 0;) {
      if (std::equal(other.entries_.begin(), other.entries_.end(), rest.entries_.begin() + start)) {
        rest.entries_.erase(rest.entries_.begin() + start, rest.entries_.begin() + start + other.entries_.size());
        break;
      }
    }
    return rest;
  }
  ZorbelAction& operator+=(const ZorbelAction& other) { return *this = *this + other; }
  ZorbelAction& operator-=(const ZorbelAction& other) { return *this = *this - other; }

  // Calls a snapshot, so a callback may add or remove callbacks while it runs.
  void operator()(Args... args) const {
    auto snapshot = entries_;
    for (auto& entry : snapshot) (*entry)(args...);
  }
  bool Empty() const { return entries_.empty(); }
  std::size_t Count() const { return entries_.size(); }

 private:
  std::vector<std::shared_ptr<const Function>> entries_;
};

}  // namespace Zorbel::SDK::Ads
