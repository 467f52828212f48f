#pragma once
// The program's own worker threads for tasks that may block (window builds
// waiting on the GUI thread, update downloads without a time-out, file
// reads). Kept apart from GLib's shared pool so that blocked tasks never
// starve GIO's own work. Threads start on demand, up to a limit, and then
// wait for further tasks.
//
// Tasks come in named queues, one per window, served in turn, and each
// window's queue runs only a few of its tasks at once: however many calls
// one page leaves waiting, another window's next task starts as soon as any
// thread is free. The program's own queue (no name) is not limited.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace kiv::platform {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t maxThreads = 16, std::size_t maxPerWindow = 4)
      : maxThreads_(maxThreads), maxPerWindow_(maxPerWindow) {}
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // A pool lives as long as the process: its threads are detached and the
  // process ends without joining them, so it must never be destroyed.
  ~WorkerPool() = default;

  // Queues `task` on the program's own queue; any thread. A task is never
  // cancelled.
  void spawn(std::function<void()> task) { spawn({}, std::move(task)); }
  // Queues `task` on the queue of the window `label`; any thread.
  void spawn(const std::string& label, std::function<void()> task);

  std::size_t thread_count() const;

 private:
  struct Queue {
    std::deque<std::function<void()>> tasks;
    std::size_t running = 0;
    bool inTurn = false;  // listed in turns_
  };

  void work();
  // Whether the queue may start another of its tasks now.
  bool may_start(const std::string& label, const Queue& queue) const;
  // Lists the queue for a turn when it has a task that may start.
  void offer_turn(const std::string& label, Queue& queue);
  // Tasks that could start at once on free threads.
  std::size_t startable() const;

  const std::size_t maxThreads_;
  const std::size_t maxPerWindow_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Queue> queues_;
  // The queues with a task that may start, in the order they are served.
  std::deque<std::string> turns_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
};

}  // namespace kiv::platform
