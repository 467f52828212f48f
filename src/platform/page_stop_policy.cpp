#include "platform/page_stop_policy.hpp"

#include <gtk/gtk.h>

#include <chrono>

#include "platform/shell_page_processes.hpp"

namespace kiv::platform {
namespace {

constexpr auto kReloadBackOff = std::chrono::milliseconds(500);
constexpr auto kReloadWaitLimit = std::chrono::seconds(5);

// The dialogs open over a window: those that its page asked for, whose
// answer no page hears once that page has ended. Each is answered as
// dismissed (which closes it); the held references keep the list valid while
// a dialog going takes others with it.
void dismiss_dialogs_over(GtkWindow* window) {
  GList* toplevels = gtk_window_list_toplevels();
  g_list_foreach(toplevels, [](gpointer widget, gpointer) { g_object_ref(widget); }, nullptr);
  for (GList* node = toplevels; node; node = node->next) {
    auto* dialog = GTK_WINDOW(node->data);
    if (GTK_IS_DIALOG(dialog) && gtk_window_get_transient_for(dialog) == window) {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    }
  }
  g_list_free_full(toplevels, g_object_unref);
}

}  // namespace

PageStopPolicy::PageStopPolicy(const ShellWindows& windows, std::shared_ptr<DialogProvider> dialogs,
                               Reopener reopen, Closer close)
    : windows_(windows), dialogs_(std::move(dialogs)), reopen_(std::move(reopen)), close_(std::move(close)) {}

void PageStopPolicy::page_stopped(const std::string& label) {
  ShellWindow* window = windows_.find(label);
  if (!window) return;
  dismiss_dialogs_over(window->gtk_window());
  const bool reloads = restarts_.reload(label, PageRestarts::Clock::now());
  std::optional<std::string> file;
  if (reloads) {
    file = reopen_(label);
    reload_when_ended(label, window->channel().generation());
  }
  MessageDialogRequest request;
  request.message = page_stopped_message(file, reloads);
  request.title = kPageStoppedTitle;
  request.kind = MessageKind::Error;
  request.buttons = {"OK"};
  dialogs_->show_message(window->gtk_window(), std::move(request), [this, label, reloads](std::optional<std::size_t>) {
    // A page that stopped twice in a row is not loaded a third time.
    if (!reloads) close_(label);
  });
}

void PageStopPolicy::reload_when_ended(const std::string& label, std::uint64_t generation) {
  // The engine ends this whole program when a web process it starts dies
  // before its first words to the engine (within a fraction of a second of
  // its start). A process killed for want of memory is often followed by the
  // next one started while that memory is still held, so the new page starts
  // only once the ended process is gone and the back-off has passed.
  struct Wait {
    const ShellWindows* windows;
    std::string label;
    std::uint64_t generation;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 50,
      [](gpointer data) -> gboolean {
        auto* wait = static_cast<Wait*>(data);
        const auto waited = std::chrono::steady_clock::now() - wait->since;
        if (waited < kReloadBackOff || (page_process_ending() && waited < kReloadWaitLimit)) return G_SOURCE_CONTINUE;
        ShellWindow* window = wait->windows->find(wait->label);
        // A window closed meanwhile, or a page loaded there since, needs nothing.
        if (window && window->channel().generation() == wait->generation) window->load_page_again();
        return G_SOURCE_REMOVE;
      },
      new Wait{&windows_, label, generation}, [](gpointer data) { delete static_cast<Wait*>(data); });
}

}  // namespace kiv::platform
