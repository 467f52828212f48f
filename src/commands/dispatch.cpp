/*
 * Routes a page's call by its command name to a body that answers through the call's responder.
 * One constant table gives each name its body and the place where that body runs; dispatch_command
 * looks the name up, then runs the body at once on the GUI thread or queues it for a worker. The
 * run_ functions that return a Result are wrapped by answered, which resolves or rejects for them,
 * while the check and install bodies settle the responder themselves. A new command needs a body
 * and a row in the table.
 */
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

// Turns a run's Result into the page's answer; the value is moved out, so result is spent
// afterwards.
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
  // A state that is not there is reported to the page as a bad argument named "state", so no
  // command is handed a null pointer.
  if (!state) return args.invalid("state", std::string("state ") + State::kStateName + " is not managed");
  return state;
}

Result<nlohmann::json> run_set_window_file(platform::AppHandle& app, const UpdateCommands&,
                                           const Invocation& call) {
  const ArgReader args(call, call.command);
  auto files = state_arg<states::WindowFiles>(app, args);
  if (!files) return Error{files.error()};
  // Having no path is not an error here: none goes on to set_window_file, which then removes the
  // window's entry.
  auto path = args.text_or_none("path");
  if (!path) return Error{path.error()};
  return set_window_file(*files.value(), call.windowLabel, std::move(path.value()));
}

Result<nlohmann::json> run_get_pending_file(platform::AppHandle& app, const UpdateCommands&,
                                            const Invocation& call) {
  const ArgReader args(call, call.command);
  auto pending = state_arg<states::PendingFile>(app, args);
  if (!pending) return Error{pending.error()};
  return get_pending_file(*pending.value(), call.windowLabel);
}

// Reads neither arguments nor the window's label, so the answer does not depend on who asks.
Result<nlohmann::json> run_get_startup_args(platform::AppHandle& app, const UpdateCommands&,
                                            const Invocation&) {
  return nlohmann::json(app.startup_args());
}

Result<nlohmann::json> run_open_new_window(platform::AppHandle& app, const UpdateCommands&,
                                           const Invocation& call) {
  const ArgReader args(call, call.command);
  auto x = args.number("x");
  if (!x) return Error{x.error()};
  auto y = args.number("y");
  if (!y) return Error{y.error()};
  return open_new_window(app, x.value(), y.value());
}

// Checks the pending state, path, x and y in that order and answers with the first failure. The
// command starts once all four are good, so a bad call uses up no window number and queues no
// path.
Result<nlohmann::json> run_open_file_in_new_window(platform::AppHandle& app, const UpdateCommands&,
                                                   const Invocation& call) {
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

// The check hands its answer back when it has one; its body decides where
// that is.
void run_check_for_updates(platform::AppHandle& app, const UpdateCommands& updates, const Invocation& call,
                           ResponderPtr reply) {
  // Calling an empty std::function would throw, so a missing update body is turned into an error
  // for the page first.
  if (!updates.check) return reply->reject("updates are not available in this build");
  // The responder moves into the callback, which keeps it alive when the answer comes after this
  // function has returned. A failed check rejects; a version resolves to its text, and no version
  // to null.
  updates.check(
      app, call.windowLabel, [reply = std::move(reply)](const Result<std::optional<std::string>>& version) {
        if (!version) return reply->reject(version.error());
        reply->resolve(version.value() ? nlohmann::json(*version.value()) : nlohmann::json(nullptr));
      });
}

void run_install_update(platform::AppHandle& app, const UpdateCommands& updates, const Invocation& call,
                        ResponderPtr reply) {
  if (!updates.install) return reply->reject("updates are not available in this build");
  // Null when a window's answer stopped the relaunch; on success the program
  // restarts and nothing answers.
  if (auto failure = updates.install(app, call.windowLabel)) {
    reply->reject(failure->message);
  } else {
    reply->resolve(nullptr);
  }
}

Result<nlohmann::json> run_answer_relaunch(platform::AppHandle&, const UpdateCommands& updates,
                                           const Invocation& call) {
  if (!updates.answerRelaunch) return Error{"updates are not available in this build"};
  const ArgReader args(call, call.command);
  auto ticket = args.unsigned_integer("ticket");
  if (!ticket) return Error{ticket.error()};
  auto answer = args.text("answer");
  if (!answer) return Error{answer.error()};
  // A Status carries no value, so success is answered with null and failure with its text.
  if (Status s = updates.answerRelaunch(call.windowLabel, ticket.value(), answer.value()); !s) return Error{s.error()};
  return nlohmann::json(nullptr);
}

// A command's body: it answers through the responder, now or later.
using Body = void (*)(platform::AppHandle&, const UpdateCommands&, const Invocation&, ResponderPtr);

// The body of a command whose run gives its answer.
template <Result<nlohmann::json> (*Run)(platform::AppHandle&, const UpdateCommands&, const Invocation&)>
void answered(platform::AppHandle& app, const UpdateCommands& updates, const Invocation& call,
              ResponderPtr reply) {
  answer(*reply, Run(app, updates, call));
}

struct PageCommand {
  std::string_view name;
  CommandPlace place;
  Body body;
};

// The program's page commands. A command on a worker gathers its arguments
// there too.
constexpr PageCommand kPageCommands[] = {
    {"set_window_file", CommandPlace::GuiThread, answered<run_set_window_file>},
    {"get_pending_file", CommandPlace::GuiThread, answered<run_get_pending_file>},
    {"get_startup_args", CommandPlace::GuiThread, answered<run_get_startup_args>},
    {"open_new_window", CommandPlace::WindowWorker, answered<run_open_new_window>},
    {"open_file_in_new_window", CommandPlace::WindowWorker, answered<run_open_file_in_new_window>},
    {"check_for_updates", CommandPlace::GuiThread, run_check_for_updates},
    {"install_update", CommandPlace::AnyWorker, run_install_update},
    {"answer_relaunch", CommandPlace::GuiThread, answered<run_answer_relaunch>},
};

// Compares names byte for byte, row by row. The pointer refers to the constant table, so it stays
// valid for the life of the process; null means the name is not a page command.
const PageCommand* find_command(std::string_view name) {
  for (const PageCommand& command : kPageCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

// Reads the same table as dispatch_command, so the two agree on which names exist and where they
// run.
std::optional<CommandPlace> command_place(std::string_view name) {
  const PageCommand* command = find_command(name);
  if (!command) return std::nullopt;
  return command->place;
}

bool dispatch_command(platform::AppHandle& app, const UpdateCommands& updates, Invocation&& call,
                      ResponderPtr reply) {
  const PageCommand* command = find_command(call.command);
  // Nothing has been moved out of call yet, so the caller still has it whole.
  if (!command) return false;
  const Body body = command->body;
  if (command->place == CommandPlace::GuiThread) {
    body(app, updates, call, std::move(reply));
    return true;
  }
  // Copied first, because the capture below moves call away together with its label, which
  // spawn_for still needs.
  const std::string window = call.windowLabel;
  // The task owns the call and the responder but holds app and updates by reference, so both must
  // outlive the queued task.
  auto task = [&app, &updates, body, call = std::move(call), reply = std::move(reply)] {
    body(app, updates, call, reply);
  };
  if (command->place == CommandPlace::WindowWorker) {
    app.spawn_for(window, std::move(task));
  } else {
    app.spawn(std::move(task));
  }
  return true;
}

}  // namespace kiv::commands
