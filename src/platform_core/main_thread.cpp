#include "platform_core/main_thread.hpp"

#include <glib.h>

#include <atomic>
#include <string>
#include <thread>

#include "config/build_values.hpp"
#include "platform_core/fatal.hpp"

namespace kiv::platform {
namespace {

std::atomic<std::thread::id> gGuiThread{};

}  // namespace

void run_on_gui_thread(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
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
