#include "platform/worker_pool.hpp"


#include <thread>

namespace kiv::platform {

void WorkerPool::spawn(std::function<void()> task) {
  bool start = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // Each queued task beyond the idle threads gets a thread of its own while
    // the limit allows.
    if (idle_ < queue_.size() && threads_ < maxThreads_) {
      ++threads_;
      start = true;
    }
  }
  if (start) {
    std::thread([this] { work(); }).detach();
  } else {
    wake_.notify_one();
  }
}

std::size_t WorkerPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return !queue_.empty(); });
      --idle_;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace kiv::platform
