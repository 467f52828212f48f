#pragma once
// One run of a task at a time, shared: a caller that comes while a run is
// under way does not start another; it takes that run's answer. A caller
// that waits holds no thread when it joins with a callback.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "base/result.hpp"

namespace kiv::updates {

// `T` is a result value: a task that throws answers an Error instead.
template <class T>
class SingleFlight {
 public:
  using Task = std::function<T()>;
  using Answer = std::function<void(const T&)>;
  // Runs the given work somewhere (a worker) and returns.
  using Start = std::function<void(std::function<void()>)>;

  // `task`'s answer to `answer`: the run under way's, or that of a run of
  // `task` handed to `start`. `answer` is called on the thread of the run.
  void run_then(Task task, const Start& start, Answer answer) {
    std::shared_ptr<Flight> flight;
    {
      std::lock_guard lock(mutex_);
      if (running_) {
        running_->waiters.push_back(std::move(answer));
        return;
      }
      flight = running_ = std::make_shared<Flight>();
      flight->waiters.push_back(std::move(answer));
    }
    start([this, flight, task = std::move(task)] { finish(*flight, answer_of(task)); });
  }

  // The same on the calling thread, which waits for the run it joins.
  T run(const Task& task) {
    std::unique_lock lock(mutex_);
    if (running_) {
      std::optional<T> shared;
      running_->waiters.push_back([&](const T& answer) {
        std::lock_guard heard(mutex_);
        shared.emplace(answer);
        done_.notify_all();
      });
      done_.wait(lock, [&] { return shared.has_value(); });
      return std::move(*shared);
    }
    auto flight = running_ = std::make_shared<Flight>();
    flight->leaderWaits = false;  // it takes the answer below
    lock.unlock();
    T answer = answer_of(task);
    finish(*flight, answer);
    return answer;
  }

  // How many callers wait for the run under way, besides the one that started it.
  std::size_t joined() const {
    std::lock_guard lock(mutex_);
    if (!running_) return 0;
    return running_->waiters.size() - (running_->leaderWaits ? 1 : 0);
  }

 private:
  struct Flight {
    std::vector<Answer> waiters;
    bool leaderWaits = true;  // the first waiter is the caller that started it
  };

  static T answer_of(const Task& task) {
    try {
      return task();
    } catch (const std::exception& e) {
      return Error{e.what()};
    } catch (...) {
      return Error{"unknown failure"};
    }
  }

  void finish(Flight& flight, const T& answer) {
    std::vector<Answer> waiters;
    {
      std::lock_guard lock(mutex_);
      running_.reset();
      waiters.swap(flight.waiters);
    }
    for (const Answer& w : waiters) w(answer);
  }

  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::shared_ptr<Flight> running_;
};

}  // namespace kiv::updates
