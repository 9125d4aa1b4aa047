#pragma once
#include <memory>

namespace engine {

namespace detail {
struct CancelState {
  bool cancelled = false;
};
}  // namespace detail

// A read-only view of a cancellation source; an empty token is never cancelled.
class CancellationToken {
 public:
  CancellationToken() = default;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : state_(std::move(state)) {}
  bool IsCancelled() const { return state_ && state_->cancelled; }
  bool CanBeCancelled() const { return state_ != nullptr; }

 private:
  std::shared_ptr<detail::CancelState> state_;
};

class CancellationSource {
 public:
  CancellationSource() : state_(std::make_shared<detail::CancelState>()) {}
  CancellationToken Token() const { return CancellationToken(state_); }
  void Cancel() { state_->cancelled = true; }
  bool IsCancelled() const { return state_->cancelled; }
  // Cancels what was issued so far and starts a fresh, uncancelled source.
  void Renew() {
    Cancel();
    state_ = std::make_shared<detail::CancelState>();
  }

 private:
  std::shared_ptr<detail::CancelState> state_;
};

}  // namespace engine
