#include "commands/dispatch.hpp"

#include <memory>

#include <nlohmann/json.hpp>

#include "commands/window_commands.hpp"
#include "commands/window_file_commands.hpp"
#include "platform_core/ipc/args.hpp"
#include "states/managed_state.hpp"

namespace kiv::commands {
namespace {

using platform::ipc::ArgReader;
using platform::ipc::Invocation;
using platform::ipc::ResponderPtr;

void answer(platform::ipc::Responder& reply, Result<nlohmann::json> result) {
  if (result) {
    reply.resolve(std::move(result.value()));
  } else {
    reply.reject(result.error());
  }
}

// A managed state as a command parameter named `state`.
template <class State>
Result<std::shared_ptr<State>> state_arg(platform::AppCore& app, const ArgReader& args) {
  auto state = app.state().try_get<State>();
  if (!state) return args.invalid("state", std::string("state ") + State::kStateName + " is not managed");
  return state;
}

Result<nlohmann::json> run_set_window_file(platform::AppCore& app, const Invocation& call) {
  const ArgReader args(call, call.command);
  auto files = state_arg<states::WindowFiles>(app, args);
  if (!files) return Error{files.error()};
  auto path = args.text_or_none("path");
  if (!path) return Error{path.error()};
  return set_window_file(*files.value(), call.windowLabel, std::move(path.value()));
}

Result<nlohmann::json> run_get_pending_file(platform::AppCore& app, const Invocation& call) {
  const ArgReader args(call, call.command);
  auto pending = state_arg<states::PendingFile>(app, args);
  if (!pending) return Error{pending.error()};
  return get_pending_file(*pending.value(), call.windowLabel);
}

Result<nlohmann::json> run_open_new_window(platform::WindowBuilder& windows, const Invocation& call) {
  const ArgReader args(call, call.command);
  auto x = args.number("x");
  if (!x) return Error{x.error()};
  auto y = args.number("y");
  if (!y) return Error{y.error()};
  return open_new_window(windows, x.value(), y.value());
}

Result<nlohmann::json> run_open_file_in_new_window(platform::AppHandle& app, const Invocation& call) {
  const ArgReader args(call, call.command);
  auto pending = state_arg<states::PendingFile>(app, args);
  if (!pending) return Error{pending.error()};
  auto path = args.text("path");
  if (!path) return Error{path.error()};
  auto x = args.number("x");
  if (!x) return Error{x.error()};
  auto y = args.number("y");
  if (!y) return Error{y.error()};
  return open_file_in_new_window(app, *pending.value(), std::move(path.value()), x.value(), y.value());
}

void run_check_for_updates(platform::AppHandle& app, const UpdateCommands& updates, const Invocation& call,
                           ResponderPtr reply) {
  if (!updates.check) return reply->reject("updates are not available in this build");
  updates.check(
      app, call.windowLabel, [reply = std::move(reply)](const Result<std::optional<std::string>>& version) {
        if (!version) return reply->reject(version.error());
        reply->resolve(version.value() ? nlohmann::json(*version.value()) : nlohmann::json(nullptr));
      });
}

Result<nlohmann::json> run_answer_relaunch(const Invocation& call, const UpdateCommands& updates) {
  if (!updates.answerRelaunch) return Error{"updates are not available in this build"};
  const ArgReader args(call, call.command);
  auto ticket = args.unsigned_integer("ticket");
  if (!ticket) return Error{ticket.error()};
  auto answer = args.text("answer");
  if (!answer) return Error{answer.error()};
  if (Status s = updates.answerRelaunch(call.windowLabel, ticket.value(), answer.value()); !s) return Error{s.error()};
  return nlohmann::json(nullptr);
}

// Moves the call to a worker of its window, which gathers its arguments and
// runs the body.
template <class Body>
void spawn_task(platform::AppHandle& app, Invocation&& call, ResponderPtr reply, Body body) {
  const std::string window = call.windowLabel;
  app.spawn_for(window, [&app, call = std::move(call), reply = std::move(reply), body = std::move(body)] {
    answer(*reply, body(app, call));
  });
}

}  // namespace

bool dispatch_command(platform::AppHandle& app, const UpdateCommands& updates, Invocation&& call,
                      ResponderPtr reply) {
  const std::string& name = call.command;
  if (name == "set_window_file") {
    answer(*reply, run_set_window_file(app, call));
  } else if (name == "get_pending_file") {
    answer(*reply, run_get_pending_file(app, call));
  } else if (name == "get_startup_args") {
    reply->resolve(nlohmann::json(app.startup_args()));
  } else if (name == "open_new_window") {
    spawn_task(app, std::move(call), std::move(reply), run_open_new_window);
  } else if (name == "open_file_in_new_window") {
    spawn_task(app, std::move(call), std::move(reply), run_open_file_in_new_window);
  } else if (name == "check_for_updates") {
    run_check_for_updates(app, updates, call, std::move(reply));
  } else if (name == "install_update") {
    app.spawn([&app, &updates, window = call.windowLabel, reply = std::move(reply)] {
      if (!updates.install) {
        reply->reject("updates are not available in this build");
        return;
      }
      // Null when a window's answer stopped the relaunch; on success the
      // program restarts and nothing answers.
      if (auto failure = updates.install(app, window)) {
        reply->reject(failure->message);
      } else {
        reply->resolve(nullptr);
      }
    });
  } else if (name == "answer_relaunch") {
    answer(*reply, run_answer_relaunch(call, updates));
  } else {
    return false;
  }
  return true;
}

}  // namespace kiv::commands
