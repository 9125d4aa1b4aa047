#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "server/AccountStore.h"

namespace woodspin::server {

// What each call waiting for its batch carries; a call type adds its input and its result.
struct BatchedCall {
  std::exception_ptr error{};
  bool taken = false;  // in a batch under way; guarded by the batches' mutex
  // The call's own signals, guarded by its own mutex: a batch's calls are told they are done
  // outside the batches' lock, so the woken do not all queue for that lock behind their leader.
  std::mutex signalMutex{};
  std::condition_variable wake{};
  bool done = false;
  bool turn = false;  // a batch may start: the call is to lead it if it still waits
};

// Calls that arrive while `atOnce` batches are with the database wait and go together in the next
// one: one statement for the lot, so each costs the database a fraction of a statement. A call
// that arrives while fewer are under way starts a batch at once, so an idle store adds no wait.
// There is no thread of its own: a waiting call leads the next batch on its caller's thread.
// Every batch's statement begins after each of its calls arrived, so it sees whatever was
// committed before they were asked for.
template <class Call>
class StatementBatches {
 public:
  // Takes the calls of the next batch out of those waiting (oldest first), at least one.
  using Take = std::function<std::vector<Call*>(std::deque<Call*>& waiting)>;
  // Runs one batch as one statement and sets each call's result; throws when the statement fails.
  using Run = std::function<void(std::vector<Call*>& batch)>;

  StatementBatches(int atOnce, Take take, Run run) : atOnce_(atOnce), take_(std::move(take)), run_(std::move(run)) {}

  // Returns once the call's batch has run, or rethrows what failed it.
  void Join(Call& call) {
    std::unique_lock lock(mutex_);
    waiting_.push_back(&call);
    for (;;) {
      // A call in a batch under way leads no other: its caller would wait for both.
      if (call.taken || running_ == atOnce_) {
        // The call's own lock is taken before the batches' is let go, so no signal is missed.
        std::unique_lock own(call.signalMutex);
        lock.unlock();
        call.wake.wait(own, [&] { return call.done || call.turn; });
        if (call.done) break;
        call.turn = false;
        own.unlock();
        lock.lock();
        continue;
      }
      std::vector<Call*> batch = take_(waiting_);
      for (Call* member : batch) member->taken = true;
      ++running_;
      // A slot still free goes to the next waiting call, which may be asleep.
      if (running_ < atOnce_ && !waiting_.empty()) GiveTurn(*waiting_.front());
      lock.unlock();
      RunOrSplit(batch);
      lock.lock();
      --running_;
      if (!waiting_.empty()) GiveTurn(*waiting_.front());
      lock.unlock();
      // Each is told under its own lock, which it needs to see it: it cannot end before that.
      bool mine = false;
      for (Call* member : batch) {
        mine |= member == &call;
        std::lock_guard told(member->signalMutex);
        member->done = true;
        member->wake.notify_one();
      }
      if (mine) break;
      lock.lock();
    }
    if (call.error) std::rethrow_exception(call.error);
  }

 private:
  // A statement that failed changed nothing. Unreachable, the database fails every call of the
  // batch alike; otherwise each call runs alone to find out whether the failure was its own.
  void RunOrSplit(std::vector<Call*>& batch) {
    try {
      run_(batch);
    } catch (const DatabaseUnavailable&) {
      for (Call* member : batch) member->error = std::current_exception();
    } catch (const std::exception&) {
      if (batch.size() == 1) {
        batch.front()->error = std::current_exception();
        return;
      }
      for (Call* member : batch) {
        std::vector<Call*> alone{member};
        RunOrSplit(alone);
      }
    }
  }

  // Called with the batches' lock held, so the waiting call cannot be taken and end meanwhile.
  static void GiveTurn(Call& waiting) {
    std::lock_guard told(waiting.signalMutex);
    waiting.turn = true;
    waiting.wake.notify_one();
  }

  const int atOnce_;
  const Take take_;
  const Run run_;
  std::mutex mutex_;
  std::deque<Call*> waiting_;
  int running_ = 0;
};

// The oldest `limit` calls that wait.
template <class Call>
std::vector<Call*> TakeOldest(std::deque<Call*>& waiting, std::size_t limit) {
  std::size_t count = std::min(limit, waiting.size());
  std::vector<Call*> batch(waiting.begin(), waiting.begin() + static_cast<long>(count));
  waiting.erase(waiting.begin(), waiting.begin() + static_cast<long>(count));
  return batch;
}

}  // namespace woodspin::server
