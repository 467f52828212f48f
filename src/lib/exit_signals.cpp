/*
 * Registers the signals as GLib main-loop sources, so the callback runs from the loop as ordinary
 * code and may log and call GTK, which a raw signal handler must not do.
 */
#include "lib/exit_signals.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

namespace kiv::lib {
namespace {

gboolean on_exit_signal(gpointer name) {
  g_message("%s received: ending the event loop", static_cast<const char*>(name));
  gtk_main_quit();
  // Keeps the source installed, so a repeated signal is handled the same way.
  return G_SOURCE_CONTINUE;
}

}  // namespace

void end_loop_on_exit_signals() {
  static const char* const kNames[] = {"SIGTERM", "SIGINT", "SIGHUP"};
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (int i = 0; i < 3; ++i) {
    g_unix_signal_add(signals[i], on_exit_signal, const_cast<char*>(kNames[i]));
  }
}

}  // namespace kiv::lib
