#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/AccountStore.h"
#include "server/Fiber.h"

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
  // Set for a call made on a fiber, which never leads (an I/O thread must not wait for the
  // database): the store's own threads run its batch, and this resumes the fiber.
  std::function<void()> resume{};
};

// Calls that arrive while `atOnce` batches are with the database wait and go together in the next
// one: one statement for the lot, so each costs the database a fraction of a statement. A call
// that arrives while fewer are under way starts a batch at once, so an idle store adds no wait.
// A waiting call on a plain thread leads the next batch on that thread; calls made on fibers park
// them, and one of the batches' own threads (as many as may run at once) leads instead.
// Every batch's statement begins after each of its calls arrived, so it sees whatever was
// committed before they were asked for.
template <class Call>
class StatementBatches {
 public:
  // Takes the calls of the next batch out of those waiting (oldest first), at least one.
  using Take = std::function<std::vector<Call*>(std::deque<Call*>& waiting)>;
  // Runs one batch as one statement and sets each call's result; throws when the statement fails.
  using Run = std::function<void(std::vector<Call*>& batch)>;

  StatementBatches(int atOnce, Take take, Run run) : atOnce_(atOnce), take_(std::move(take)), run_(std::move(run)) {
    for (int i = 0; i < atOnce_; ++i) leaders_.emplace_back([this] { LeadForFibers(); });
  }
  ~StatementBatches() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    leaderWake_.notify_all();
    for (auto& leader : leaders_) leader.join();
  }
  StatementBatches(const StatementBatches&) = delete;
  StatementBatches& operator=(const StatementBatches&) = delete;

  // Returns once the call's batch has run, or rethrows what failed it.
  void Join(Call& call) {
    if (Fiber* fiber = Fiber::Current()) {
      fiber->Wait([&](std::function<void()> resume) {
        std::lock_guard lock(mutex_);
        call.resume = std::move(resume);
        waiting_.push_back(&call);
        if (running_ + leadersAsked_ < atOnce_) AskLeader();
      });
      if (call.error) std::rethrow_exception(call.error);
      return;
    }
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
      bool mine = false;
      for (Call* member : LeadOne(lock)) mine |= member == &call;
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

  // Takes the next batch, runs it and tells its calls; called with the batches' lock held, which
  // it leaves let go. Answers the batch's calls, for comparing only: a call told may have ended.
  std::vector<Call*> LeadOne(std::unique_lock<std::mutex>& lock) {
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
    for (Call* member : batch) Tell(*member);
    return batch;
  }

  // A thread call is told under its own lock, which it needs to see it: it cannot end before that.
  // A fiber's call is not touched once its fiber is resumed.
  static void Tell(Call& member) {
    if (member.resume) {
      auto resume = std::move(member.resume);
      resume();
      return;
    }
    std::lock_guard told(member.signalMutex);
    member.done = true;
    member.wake.notify_one();
  }

  // Called with the batches' lock held, so the waiting call cannot be taken and end meanwhile.
  void GiveTurn(Call& waiting) {
    if (waiting.resume) return AskLeader();
    std::lock_guard told(waiting.signalMutex);
    waiting.turn = true;
    waiting.wake.notify_one();
  }

  // With the batches' lock held.
  void AskLeader() {
    ++leadersAsked_;
    leaderWake_.notify_one();
  }

  // One of the batches' own threads: leads batches while calls wait and a slot is free.
  void LeadForFibers() {
    std::unique_lock lock(mutex_);
    for (;;) {
      leaderWake_.wait(lock, [&] { return stopping_ || leadersAsked_ > 0; });
      if (stopping_) return;
      --leadersAsked_;
      while (!waiting_.empty() && running_ < atOnce_) {
        LeadOne(lock);
        lock.lock();
      }
    }
  }

  const int atOnce_;
  const Take take_;
  const Run run_;
  std::mutex mutex_;
  std::deque<Call*> waiting_;
  int running_ = 0;
  int leadersAsked_ = 0;
  bool stopping_ = false;
  std::condition_variable leaderWake_;
  std::vector<std::thread> leaders_;  // last: they use all of the above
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
