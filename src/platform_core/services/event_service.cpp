/*
 * Answers a page's requests to start and end event subscriptions. Each handler reads and checks
 * its arguments first and touches the registry only when they all hold, so a rejected call changes
 * nothing there. The subscriber is taken from the call itself, as window label and page
 * generation, and not from the arguments. The id that listen resolves with is what unlisten
 * expects back as eventId.
 */
#include "platform_core/services/event_service.hpp"

#include <glib.h>

#include "platform_core/ipc/args.hpp"

namespace kiv::platform {
namespace {

// {kind: "Any"} names no window; the other kinds name one by its label.
Result<std::optional<std::string>> read_target(const ipc::ArgReader& args) {
  auto target = args.optional_value("target");
  if (!target) return Error{target.error()};
  // An absent target means the same as kind "Any": no window is named.
  if (!target.value()) return std::optional<std::string>{};
  const nlohmann::json& t = *target.value();
  const auto kind = t.is_object() ? t.find("kind") : t.end();
  if (!t.is_object() || kind == t.end() || !kind->is_string()) {
    return args.invalid("target", "expected an object with a kind");
  }
  const std::string& name = kind->get_ref<const std::string&>();
  if (name == "Any") return std::optional<std::string>{};
  if (name == "AnyLabel" || name == "Window" || name == "Webview" || name == "WebviewWindow") {
    const auto label = t.find("label");
    if (label == t.end() || !label->is_string()) return args.invalid("target", "the target names no label");
    return std::optional<std::string>{label->get<std::string>()};
  }
  return args.invalid("target", "unknown target kind " + name);
}

void listen(EventRegistry& registry, ipc::Invocation&& call, ipc::ResponderPtr reply) {
  const ipc::ArgReader args(call, "listen");
  auto event = args.text("event");
  if (!event) return reply->reject(event.error());
  if (event.value().empty()) return reply->reject(args.invalid("event", "an event needs a name").message);
  auto target = read_target(args);
  if (!target) return reply->reject(target.error());
  auto handler = args.unsigned_integer("handler");
  if (!handler) return reply->reject(handler.error());
  // A page guards its own close as the last step of its start-up. Seen with
  // G_MESSAGES_DEBUG=kiv-strovo; the start-up measurement waits for it.
  const bool closeGuard = event.value() == kCloseRequestedEvent && target.value() == call.windowLabel;
  // The event and target are moved from here, so closeGuard has to be worked out before this call.
  // A target without a window never equals the label, so such a subscription does not count as the
  // guard.
  const std::uint32_t id = registry.listen(std::move(event.value()), {call.windowLabel, call.pageGeneration},
                                           std::move(target.value()), handler.value());
  if (closeGuard) g_debug("window %s ready", call.windowLabel.c_str());
  reply->resolve(id);
}

void unlisten(EventRegistry& registry, ipc::Invocation&& call, ipc::ResponderPtr reply) {
  const ipc::ArgReader args(call, "unlisten");
  auto event = args.text("event");
  if (!event) return reply->reject(event.error());
  auto id = args.unsigned_integer("eventId");
  if (!id) return reply->reject(id.error());
  // A page ends only its own subscriptions.
  if (id.value() <= UINT32_MAX) {
    // Ids are 32 bits wide. A larger one is skipped, since the cast would turn 4294967297 into 1
    // and end another subscription; the call still resolves.
    registry.unlisten({call.windowLabel, call.pageGeneration}, event.value(),
                      static_cast<std::uint32_t>(id.value()));
  }
  reply->resolve(nullptr);
}

}  // namespace

// The handlers hold the registry by reference, so it must outlive every call the router makes to
// them.
void add_event_service(ipc::CommandRouter& router, EventRegistry& registry) {
  router.add_service("plugin:event|listen", [&registry](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    listen(registry, std::move(call), std::move(reply));
  });
  router.add_service("plugin:event|unlisten", [&registry](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    unlisten(registry, std::move(call), std::move(reply));
  });
}

}  // namespace kiv::platform
