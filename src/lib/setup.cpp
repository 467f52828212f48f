/*
 * Prepares the running application in steps that depend on their order. Shared state is registered
 * before the code that looks it up: queue_startup_file needs PendingFile, and the menu handler
 * needs LastFocused. A failing plugin or menu step returns its error at once, leaving the earlier
 * steps done.
 */
#include "lib/setup.hpp"

#include <memory>

#include "lib/menu.hpp"
#include "lib/startup_file.hpp"
#include "platform_core/fatal.hpp"
#include "states/managed_state.hpp"
#include "updates/pending_update.hpp"
#include "updates/program_updates.hpp"

namespace kiv::lib {
namespace {

void queue_startup_file(const platform::PluginHost& plugins, platform::AppCore& app) {
  const platform::DeepLinkService* deepLink = plugins.deep_link();
  // The service has to be registered before the set-up hook runs, which run() does on the builder;
  // the plugins registered in setup_app do not include it.
  if (!deepLink) platform::fatal_exit("the deep-link service is not registered");
  auto urls = deepLink->current();
  // A failed query and an absent list both mean that no file is queued, and start-up goes on.
  if (!urls || !urls.value()) return;
  if (auto path = first_startup_file(*urls.value())) {
    app.state().get<states::PendingFile>()->insert("main", std::move(*path));
  }
}

}  // namespace

Status setup_app(platform::AppHandle& app) {
  using platform::Plugin;
  for (Plugin plugin : {Plugin::WindowState, Plugin::Updater, Plugin::Process}) {
    if (Status s = app.register_plugin(plugin); !s) return s;
  }

  app.state().manage(std::make_shared<updates::PendingUpdate>());
  app.state().manage(std::make_shared<states::PendingFile>());
  app.state().manage(std::make_shared<states::LastFocused>());
  app.state().manage(std::make_shared<states::WindowFiles>());

  queue_startup_file(app, app);

  // Then: the start-up update check in the background.
  updates::spawn_startup_update_check(app);

  // The menu goes on every window, present and future; a menu that cannot
  // be made or installed fails the hook.
  platform::MenuFactory factory;
  auto menu = build_menu(factory);
  if (!menu) return Error{menu.error()};
  if (Status installed = app.set_menu(menu.value()); !installed) return installed;
  // The handler keeps a reference to app, so app must outlive it. The three arguments are the same
  // object seen as state, windows and page events.
  app.on_menu_event([&app](const std::string& id) { handle_menu_event(app, app, app, id); });
  return Status::ok();
}

}  // namespace kiv::lib
