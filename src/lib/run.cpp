/*
 * Brings the program up in a fixed order and then hands the thread to the event loop. The builder
 * collects the plugins and the callbacks first, the context is made by a separate call, and
 * build() joins the two into a shell or a BuildError. Page calls later come back through dispatch,
 * which adds the update commands to them.
 */
#include "lib/run.hpp"

#include "commands/dispatch.hpp"
#include "config/app_context.hpp"
#include "lib/context_thread.hpp"
#include "lib/exit_signals.hpp"
#include "lib/page_reopen.hpp"
#include "lib/run_events.hpp"
#include "lib/setup.hpp"
#include "platform/shell.hpp"
#include "platform_core/fatal.hpp"
#include "states/managed_state.hpp"
#include "updates/program_updates.hpp"

namespace kiv::lib {
namespace {

// The update commands' bodies.
const commands::UpdateCommands kUpdateCommands{updates::check_for_updates, updates::install_update,
                                                updates::answer_relaunch};

// Matches the signature the builder expects and supplies kUpdateCommands, so dispatch_command gets
// the update functions as an argument. The call and its responder are both moved on and must not
// be used here afterwards.
bool dispatch(platform::AppHandle& app, platform::ipc::Invocation&& call, platform::ipc::ResponderPtr reply) {
  return commands::dispatch_command(app, kUpdateCommands, std::move(call), std::move(reply));
}

}  // namespace

void run(int argc, char** argv) {
  using platform::Plugin;
  platform::ShellBuilder builder;
  builder.plugin(Plugin::DeepLink)
      .plugin(Plugin::FileSystem)
      .plugin(Plugin::Dialog)
      .plugin(Plugin::Opener)
      .setup(setup_app)
      .dispatcher(dispatch)
      .reopen_page(reopen_page);

  const config::AssetTable& assets = config::kPageAssets;
  config::AppContext context = build_context_on_thread([&assets] {
    return config::build_app_context(assets);
  });

  auto built = builder.build(std::move(context), &argc, &argv);
  // Both branches rely on fatal_exit not returning: the std::get below would throw
  // std::bad_variant_access if the variant still held a BuildError.
  if (auto* failure = std::get_if<platform::BuildError>(&built)) {
    if (failure->kind == platform::BuildError::Kind::Gtk) {
      platform::fatal_exit("Failed to initialize gtk backend!: " + failure->message);
    }
    platform::fatal_exit("error while building the application: " + failure->message);
  }
  end_loop_on_exit_signals();
  std::get<std::unique_ptr<platform::Shell>>(built)->run(handle_run_event);
}

}  // namespace kiv::lib
