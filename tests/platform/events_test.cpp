// Subscriptions and their delivery rules, through the event service.
#include <gtest/gtest.h>

#include "config/permissions/permission_tables.hpp"
#include "platform_core/ipc/responder.hpp"
#include "platform_core/services/event_service.hpp"

namespace kiv::platform {
namespace {

using nlohmann::json;

// Sends listen and unlisten through a real router with the built-in permissions, as a page would,
// and reads the outcome straight from the registry that the service fills.
class Events : public ::testing::Test {
 protected:
  Events() : router(tables.authority) { add_event_service(router, registry); }

  // Plays one call from the given page and returns its answer. The answer is taken as soon as
  // route returns, so this works only for commands that reply before then; otherwise value()
  // throws.
  ipc::Answer call(const std::string& command, json args, const PageRef& page) {
    ipc::Invocation inv;
    inv.command = command;
    inv.windowLabel = inv.webviewLabel = page.windowLabel;
    inv.pageGeneration = page.generation;
    inv.args = std::move(args);
    std::optional<ipc::Answer> answer;
    router.route(std::move(inv), std::make_shared<ipc::OnceResponder>([&](ipc::Answer a) { answer = std::move(a); }));
    return answer.value();
  }
  std::uint32_t listen(const PageRef& page, const std::string& event, json target, std::uint64_t handler) {
    ipc::Answer a = call("plugin:event|listen", {{"event", event}, {"target", target}, {"handler", handler}}, page);
    EXPECT_EQ(a.kind, ipc::Answer::Kind::Value) << a.failure;
    return a.value.get<std::uint32_t>();
  }
  // Reduces listeners to their handler numbers. The result keeps the registry's order, so
  // comparing it with a list also pins the order of delivery.
  static std::vector<std::uint64_t> handlers(const std::vector<Listener>& listeners) {
    std::vector<std::uint64_t> out;
    for (const Listener& l : listeners) out.push_back(l.handlerId);
    return out;
  }

  // Has to stay above the router, which is constructed from its authority; members are built in
  // the order of declaration.
  config::PermissionTables tables = config::build_permission_tables();
  ipc::CommandRouter router;
  EventRegistry registry;
  const PageRef main{"main", 1};
  // The label has to be one that the permissions admit, because listen passes the router's check
  // before it reaches the service.
  const PageRef second{"window-w0000000000000000", 1};
};

// The target decides who is reached, not the page that subscribed: handler 3 belongs to the second
// window's page but is addressed to any window, so an event for "main" yields 1 and 3. Asking for
// all listeners ignores targets and yields 1, 2 and 3.
TEST_F(Events, AnEventForOneWindowReachesItsListenersAndThoseForAnyWindow) {
  listen(main, "menu:file-save", {{"kind", "WebviewWindow"}, {"label", "main"}}, 1);
  listen(second, "menu:file-save", {{"kind", "WebviewWindow"}, {"label", second.windowLabel}}, 2);
  listen(second, "menu:file-save", {{"kind", "Any"}}, 3);
  listen(main, "update:ready", nullptr, 4);
  listen(second, "update:ready", {{"kind", "Any"}}, 5);

  EXPECT_EQ(handlers(registry.listeners_for("menu:file-save", "main")), (std::vector<std::uint64_t>{1, 3}));
  EXPECT_EQ(handlers(registry.listeners_for("menu:file-save", second.windowLabel)), (std::vector<std::uint64_t>{2, 3}));
  EXPECT_EQ(handlers(registry.listeners_for_all("menu:file-save")), (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_EQ(handlers(registry.listeners_for_all("update:ready")), (std::vector<std::uint64_t>{4, 5}));
  EXPECT_TRUE(registry.listeners_for("menu:file-open", "main").empty());
}

// An unlisten that matches nothing still answers null, just like a successful one, so the
// registry's size is what tells them apart: it stays 1 after another page's attempt and falls to 0
// after the owner's.
TEST_F(Events, UnlistenEndsOnlyTheCallersOwnSubscription) {
  const auto id = listen(main, "menu:fit", {{"kind", "Window"}, {"label", "main"}}, 1);
  EXPECT_EQ(call("plugin:event|unlisten", {{"event", "menu:fit"}, {"eventId", id}}, second).value, nullptr);
  EXPECT_EQ(registry.size(), 1u);
  EXPECT_EQ(call("plugin:event|unlisten", {{"event", "menu:fit"}, {"eventId", id + 100}}, main).value, nullptr);
  EXPECT_EQ(call("plugin:event|unlisten", {{"event", "menu:fit"}, {"eventId", id}}, main).value, nullptr);
  EXPECT_EQ(registry.size(), 0u);
}

// Both pages use handler number 1, so the number cannot show which subscription survived; the
// owner does.
TEST_F(Events, EventIdsAreUniqueAndPagesLoseTheirListenersWhenDropped) {
  const auto a = listen(main, "x", nullptr, 1);
  const auto b = listen(second, "x", nullptr, 1);
  EXPECT_NE(a, b);
  registry.drop_window("main");
  EXPECT_EQ(handlers(registry.listeners_for_all("x")), (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(registry.listeners_for_all("x")[0].owner, second);
}

// Holding a close takes both conditions at once: the subscriber is the window's current page, and
// the target names that window. The first listener fails on the subscriber, the second on its
// target, the third meets both.
TEST_F(Events, OnlyTheWindowsOwnPageCanHoldItsClose) {
  const json own = {{"kind", "Window"}, {"label", "main"}};
  listen(second, kCloseRequestedEvent, own, 1);          // another window's page
  listen(main, kCloseRequestedEvent, {{"kind", "Any"}}, 2);  // not addressed to main
  EXPECT_FALSE(registry.page_listens_to_own(main, kCloseRequestedEvent));
  listen(main, kCloseRequestedEvent, own, 3);
  EXPECT_TRUE(registry.page_listens_to_own(main, kCloseRequestedEvent));
  EXPECT_FALSE(registry.page_listens_to_own({"main", 2}, kCloseRequestedEvent));  // after a reload
}

// Each case spoils one argument and expects the text that names it. The size check at the end
// shows that a refused call leaves no subscription behind.
TEST_F(Events, BadSubscriptionsAreRefused) {
  const std::pair<json, const char*> cases[] = {
      {{{"target", {{"kind", "Any"}}}, {"handler", 1}},
       "invalid args `event` for command `listen`: command listen missing required key event"},
      {{{"event", "x"}, {"target", {{"kind", "Window"}}}, {"handler", 1}},
       "invalid args `target` for command `listen`: the target names no label"},
      {{{"event", "x"}, {"target", {{"kind", "Moon"}, {"label", "main"}}}, {"handler", 1}},
       "invalid args `target` for command `listen`: unknown target kind Moon"},
      {{{"event", "x"}, {"target", {{"kind", "Any"}}}, {"handler", -1}},
       "invalid args `handler` for command `listen`: invalid type: integer `-1`, expected u64"},
  };
  for (const auto& [args, text] : cases) EXPECT_EQ(call("plugin:event|listen", args, main).failure, text);
  EXPECT_EQ(registry.size(), 0u);
}

}  // namespace
}  // namespace kiv::platform
