/*
 * Moves closures onto GLib's default main context as heap-allocated callback data.
 * run_on_gui_thread leaves it to GLib whether to run one immediately or queue it, while LoopTasks
 * always attaches an idle source and keeps a handle to it. The thread checks compare against the
 * id stored by mark_gui_thread, so that call has to come before them.
 */
#include "platform_core/main_thread.hpp"

#include <glib.h>

#include <atomic>
#include <string>
#include <thread>

#include "config/build_values.hpp"
#include "platform_core/fatal.hpp"

namespace kiv::platform {
namespace {

// Starts as the id of no thread, so is_gui_thread answers false everywhere until a thread is
// marked.
std::atomic<std::thread::id> gGuiThread{};

// A task handed to GLib as a callback's data: the callback runs it once, and
// the data goes with its source.
using Task = std::function<void()>;
gpointer boxed(Task task) { return new Task(std::move(task)); }
gboolean run_once(gpointer task) {
  (*static_cast<Task*>(task))();
  return G_SOURCE_REMOVE;
}
void free_task(gpointer task) { delete static_cast<Task*>(task); }

}  // namespace

void run_on_gui_thread(std::function<void()> task) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, boxed(std::move(task)), free_task);
}

void LoopTasks::queue(std::function<void()> task, int priority) {
  // A source that has run is destroyed but its handle stays listed, so finished ones are dropped
  // here to keep the list from growing with every task.
  std::erase_if(sources_,
                [](const AttachedSourcePtr& source) { return g_source_is_destroyed(source.get()); });
  AttachedSourcePtr source(g_idle_source_new());
  g_source_set_priority(source.get(), priority);
  g_source_set_callback(source.get(), run_once, boxed(std::move(task)), free_task);
  g_source_attach(source.get(), nullptr);
  sources_.push_back(std::move(source));
}

void mark_gui_thread() { gGuiThread.store(std::this_thread::get_id()); }

bool is_gui_thread() { return gGuiThread.load() == std::this_thread::get_id(); }

void assert_gui_thread(std::string_view what) {
#ifdef NDEBUG
  if (!config::build_values::kTestBuild) return;
#endif
  if (!is_gui_thread()) fatal_exit(std::string(what) + " called off the GUI thread");
}

}  // namespace kiv::platform
