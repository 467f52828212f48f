/*
 * Gives a page control over its own window: its title, its place and its end. The three commands
 * share one wrapper that reads the label, compares it with the calling window's and looks the
 * window up, so a command's body starts with an open window and needs no such checks. The registry
 * is held by reference and must outlive the handlers, while the destroyer is moved into the one
 * command that uses it.
 */
#include "platform/services/window_service.hpp"

#include <gtk/gtk.h>

#include "platform_core/ipc/args.hpp"
#include "platform_core/ipc/responder.hpp"

namespace kiv::platform {

void add_window_service(ipc::CommandRouter& router, const ShellWindows& windows, WindowDestroyer destroy) {
  const auto with_window = [&windows](const char* command, auto body) {
    return [&windows, command, body](ipc::Invocation&& call, ipc::ResponderPtr reply) {
      const ipc::ArgReader args(call, command);
      auto label = args.text("label");
      if (!label) return reply->reject(label.error());
      // A page names only its own window: another window's title, place
      // and close (with its unsaved-changes question) are not its own.
      if (label.value() != call.windowLabel) {
        return reply->reject(std::string(command) + " refused: the page of window " + call.windowLabel +
                             " may act only on its own window, not on " + label.value());
      }
      // Looked up after the comparison above, so a foreign label gets the same refusal whether or
      // not that window is open.
      ShellWindow* window = windows.find(label.value());
      if (!window) return reply->reject("window not found: " + label.value());
      body(*window, args, *reply);
    };
  };
  router.add_service("plugin:window|set_title",
                     with_window("set_title", [](ShellWindow& window, const ipc::ArgReader& args, ipc::Responder& reply) {
                       auto value = args.text("value");
                       if (!value) return reply.reject(value.error());
                       gtk_window_set_title(window.gtk_window(), value.value().c_str());
                       reply.resolve(nullptr);
                     }));
  router.add_service("plugin:window|outer_position",
                     with_window("outer_position", [](ShellWindow& window, const ipc::ArgReader&, ipc::Responder& reply) {
                       auto position = window.outer_position();
                       if (!position) return reply.reject(position.error());
                       reply.resolve({{"x", position.value().x}, {"y", position.value().y}});
                     }));
  router.add_service("plugin:window|destroy",
                     with_window("destroy", [destroy = std::move(destroy)](ShellWindow& window, const ipc::ArgReader&,
                                                                           ipc::Responder& reply) {
                       // A copy, because the window that holds the label is being destroyed while
                       // the destroyer still uses it.
                       const std::string label = window.label();
                       destroy(label);
                       reply.resolve(nullptr);
                     }));
}

}  // namespace kiv::platform
