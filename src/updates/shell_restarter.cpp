/*
 * Restarts the program by handing the GUI thread a task that spawns the new process and then quits
 * the GTK main loop. The calling worker sleeps until the process ends.
 */
#include <glib.h>
#include <gtk/gtk.h>

#include <chrono>
#include <thread>

#include "base/gobject_ptr.hpp"
#include "platform_core/main_thread.hpp"
#include "updates/restarter.hpp"

namespace kiv::updates {
namespace {

// Starts the program as a process of its own; its failure does not stop the
// exit of this one.
void start_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    const std::optional<std::vector<std::string>>& environment) {
  // The arrays only borrow the strings' characters, so path, arguments and environment must
  // outlive the spawn call. GLib needs a null pointer at the end of each.
  std::vector<gchar*> argv;
  const std::string path = program.string();
  argv.push_back(const_cast<gchar*>(path.c_str()));
  for (const std::string& arg : arguments) argv.push_back(const_cast<gchar*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<gchar*> envp;
  if (environment) {
    for (const std::string& entry : *environment) envp.push_back(const_cast<gchar*>(entry.c_str()));
    envp.push_back(nullptr);
  }
  GErrorOut error;
  // A null environment inherits this process's own, whereas a given but empty list starts the
  // program with no variables.
  if (!g_spawn_async(nullptr, argv.data(), environment ? envp.data() : nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                     nullptr, error.out())) {
    g_warning("the program could not be started again: %s", error.message().c_str());
  }
}

}  // namespace

void ShellRestarter::restart(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  platform::run_on_gui_thread([program, arguments, environment = environment_] {
    start_detached(program, arguments, environment);
    gtk_main_quit();
  });
  // Keeps the [[noreturn]] promise. On the GUI thread this sleep would block the very loop that
  // has to quit.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace kiv::updates
