/*
 * Runs a builder on a POSIX thread, since std::thread has no way to set a stack size. The Job sits
 * on the caller's stack and is shared with the new thread; the join keeps it alive long enough and
 * makes the result visible without a lock.
 */
#include "lib/context_thread.hpp"

#include <pthread.h>

#include <glib.h>
#include <exception>
#include <optional>
#include <string>

#include "platform_core/fatal.hpp"

namespace kiv::lib {
namespace {

struct Job {
  std::function<config::AppContext()> build;
  std::optional<config::AppContext> result;
};

void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  pthread_setname_np(pthread_self(), kContextThreadName);
  // An exception that left the thread function would terminate the process without this report.
  try {
    job->result = job->build();
  } catch (const std::exception& e) {
    platform::fatal_report(e.what());
  } catch (...) {
    platform::fatal_report("unknown failure");
  }
  return nullptr;
}

}  // namespace

config::AppContext build_context_on_thread(std::function<config::AppContext()> build) {
  Job job{std::move(build), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  // pthread_create returns its error code instead of setting errno, hence g_strerror(rc).
  if (rc != 0) {
    platform::fatal_exit(std::string("unable to create thread with 8MiB stack: ") + g_strerror(rc));
  }
  pthread_join(thread, nullptr);
  if (!job.result) {
    platform::fatal_exit("the generated application context failed during its creation");
  }
  return std::move(*job.result);
}

}  // namespace kiv::lib
