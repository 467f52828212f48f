/*
 * Runs queued tasks on detached threads that loop in work(). `turns_` lists each queue with a
 * startable task once; a thread takes the front queue, removes one task and puts the queue at the
 * back if more may start. The mutex guards all of this state but is released while a task runs.
 */
#include "platform_core/worker_pool.hpp"

#include <algorithm>
#include <thread>

namespace kiv::platform {

void WorkerPool::spawn(const std::string& label, std::function<void()> task) {
  bool start = false;
  {
    std::lock_guard lock(mutex_);
    Queue& queue = queues_[label];
    queue.tasks.push_back(std::move(task));
    offer_turn(label, queue);
    // Each task that could start beyond the idle threads gets a thread of
    // its own while the limit allows.
    if (idle_ < startable() && threads_ < maxThreads_) {
      // Counted under the lock, so that concurrent calls cannot exceed the limit.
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

bool WorkerPool::may_start(const std::string& label, const Queue& queue) const {
  return !queue.tasks.empty() && (label.empty() || queue.running < maxPerWindow_);
}

void WorkerPool::offer_turn(const std::string& label, Queue& queue) {
  if (queue.inTurn || !may_start(label, queue)) return;
  queue.inTurn = true;
  turns_.push_back(label);
}

std::size_t WorkerPool::startable() const {
  std::size_t count = 0;
  for (const std::string& label : turns_) {
    const Queue& queue = queues_.at(label);
    // The subtraction cannot wrap, as a listed window queue is below its limit: five tasks with
    // two running and a limit of four count as two.
    count += label.empty() ? queue.tasks.size()
                           : std::min(queue.tasks.size(), maxPerWindow_ - queue.running);
  }
  return count;
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    std::string label;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return !turns_.empty(); });
      --idle_;
      label = std::move(turns_.front());
      turns_.pop_front();
      Queue& queue = queues_.at(label);
      queue.inTurn = false;
      task = std::move(queue.tasks.front());
      queue.tasks.pop_front();
      ++queue.running;
      // Its next task waits for the other queues' turns.
      offer_turn(label, queue);
    }
    // An exception leaving the task would end the process, as nothing here catches it.
    task();
    task = nullptr;  // what the task held goes before the next one starts
    {
      std::lock_guard lock(mutex_);
      const auto it = queues_.find(label);
      Queue& queue = it->second;
      --queue.running;
      // The finished task may have freed a place for a queue that was at its limit.
      offer_turn(label, queue);
      if (queue.tasks.empty() && queue.running == 0) queues_.erase(it);
    }
  }
}

}  // namespace kiv::platform
