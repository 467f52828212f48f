#pragma once
// The program's own worker threads for tasks that may block (window builds
// waiting on the GUI thread, update downloads without a time-out). Kept apart
// from GLib's shared pool so that blocked tasks never starve GIO's own work.
// Threads start on demand, up to a limit, and then wait for further tasks.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace kiv::platform {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t maxThreads = 16) : maxThreads_(maxThreads) {}
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // A pool lives as long as the process: its threads are detached and the
  // process ends without joining them, so it must never be destroyed.
  ~WorkerPool() = default;

  // Queues `task`; any thread. A task is never cancelled.
  void spawn(std::function<void()> task);

  std::size_t thread_count() const;

 private:
  void work();

  const std::size_t maxThreads_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
};

}  // namespace kiv::platform
