#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Core/Listeners.h"

namespace Zorbel::SDK::Ads {

// A combinable list of callbacks with value semantics, over engine::Listeners:
// a copy holds the same entries in a list of its own, so a callback added
// with + can be taken out again with -. Calls follow the Listeners rule: a
// callback removed while the list is being called is not called afterwards,
// one added is called from the next call on.
template <class... Args>
class ZorbelAction {
 public:
  using Function = std::function<void(Args...)>;

  ZorbelAction() = default;
  ZorbelAction(Function function) {
    if (function) Append(std::make_shared<const Function>(std::move(function)));
  }
  ZorbelAction(const ZorbelAction& other) { Assign(other.Functions()); }
  ZorbelAction& operator=(const ZorbelAction& other) {
    if (this != &other) Assign(other.Functions());
    return *this;
  }

  ZorbelAction operator+(const ZorbelAction& other) const {
    ZorbelAction combined = *this;
    for (auto& function : other.Functions()) combined.Append(function);
    return combined;
  }
  // Removes the last occurrence of `other`'s entries, as they were combined.
  ZorbelAction operator-(const ZorbelAction& other) const {
    auto rest = Functions();
    const auto removed = other.Functions();
    if (!removed.empty() && removed.size() <= rest.size()) {
      for (auto start = rest.size() - removed.size() + 1; start-- > 0;) {
        if (std::equal(removed.begin(), removed.end(), rest.begin() + start)) {
          rest.erase(rest.begin() + start, rest.begin() + start + removed.size());
          break;
        }
      }
    }
    ZorbelAction result;
    result.Assign(rest);
    return result;
  }
  ZorbelAction& operator+=(const ZorbelAction& other) { return *this = *this + other; }
  ZorbelAction& operator-=(const ZorbelAction& other) { return *this = *this - other; }

  void operator()(Args... args) const { listeners_.Invoke(args...); }
  bool Empty() const { return entries_.empty(); }
  std::size_t Count() const { return entries_.size(); }

 private:
  using Shared = std::shared_ptr<const Function>;
  struct Entry {
    Shared function;
    int id = 0;
  };

  std::vector<Shared> Functions() const {
    std::vector<Shared> functions;
    functions.reserve(entries_.size());
    for (auto& entry : entries_) functions.push_back(entry.function);
    return functions;
  }
  void Append(Shared function) {
    const int id = listeners_.Add([function](Args... args) { (*function)(args...); });
    entries_.push_back({std::move(function), id});
  }
  // Entries at the front that stay keep their place in the list, so an
  // assignment made by a running callback (`list -= other`) leaves the rest
  // of the call as it was; the others are replaced.
  void Assign(const std::vector<Shared>& functions) {
    std::size_t kept = 0;
    while (kept < entries_.size() && kept < functions.size() && entries_[kept].function == functions[kept]) ++kept;
    for (auto i = kept; i < entries_.size(); ++i) listeners_.Remove(entries_[i].id);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    for (auto i = kept; i < functions.size(); ++i) Append(functions[i]);
  }

  engine::Listeners<Args...> listeners_;
  std::vector<Entry> entries_;
};

}  // namespace Zorbel::SDK::Ads
