/*
 * Answers a page's requests for file and message dialogs. A handler first turns the call's
 * arguments into a typed request and rejects a malformed call before a dialog is opened. It then
 * hands the request to the provider with a callback that holds the responder, so it can return
 * while the dialog is still up. Open and save share one handler body, and message and ask share
 * one argument reader. A path the user picks goes into the shared picked set before the page hears
 * of it.
 */
#include "platform/services/dialog_service.hpp"

#include <nlohmann/json.hpp>

#include "platform_core/ipc/args.hpp"

namespace kiv::platform {
namespace {

// Reads an optional text from the options map, which is nested inside the call's own arguments. A
// missing key and an explicit null both give an empty optional, while a value of another type,
// such as a number, gives an error that names the key.
Result<std::optional<std::string>> optional_text_in(const ipc::ArgReader& args, const nlohmann::json& object,
                                                    const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return args.invalid(key, "expected a string");
  return std::optional<std::string>{it->get<std::string>()};
}

Result<FileDialogRequest> file_request(const ipc::Invocation& call, const char* command,
                                       FileDialogRequest::Mode mode) {
  const ipc::ArgReader args(call, command);
  auto options = args.optional_value("options");
  if (!options) return Error{options.error()};
  // A call without options is treated as an empty map, so the lookups below find nothing and the
  // request keeps its defaults.
  const nlohmann::json object = options.value().value_or(nlohmann::json::object());
  if (!object.is_object()) return args.invalid("options", "expected a map");

  FileDialogRequest request;
  request.mode = mode;
  auto title = optional_text_in(args, object, "title");
  if (!title) return Error{title.error()};
  request.title = std::move(title.value());
  auto defaultPath = optional_text_in(args, object, "defaultPath");
  if (!defaultPath) return Error{defaultPath.error()};
  request.defaultPath = std::move(defaultPath.value());
  for (const char* flag : {"multiple", "directory"}) {
    // Asking for several files or for a folder is refused rather than quietly narrowed to one
    // file, since the answer carries a single path.
    if (object.value(flag, nlohmann::json(false)) == true) {
      return args.invalid(flag, "only a single file can be chosen");
    }
  }
  if (const auto filters = object.find("filters"); filters != object.end() && !filters->is_null()) {
    if (!filters->is_array()) return args.invalid("filters", "expected a sequence");
    for (const nlohmann::json& f : *filters) {
      FileFilter filter;
      // An entry that is not an object gives f.end() for both, so the one test below covers it
      // together with a missing key and a value of the wrong type.
      const auto name = f.is_object() ? f.find("name") : f.end();
      const auto extensions = f.is_object() ? f.find("extensions") : f.end();
      if (name == f.end() || !name->is_string() || extensions == f.end() || !extensions->is_array()) {
        return args.invalid("filters", "each filter needs a name and extensions");
      }
      filter.name = name->get<std::string>();
      for (const nlohmann::json& ext : *extensions) {
        if (!ext.is_string()) return args.invalid("filters", "extensions are strings");
        filter.extensions.push_back(ext.get<std::string>());
      }
      request.filters.push_back(std::move(filter));
    }
  }
  return request;
}

// An absent or unknown kind is not an error but takes the fallback, which is Question for ask and
// Info for message. A known kind wins over the fallback, so an ask with the kind "warning" is
// shown as a warning.
MessageKind kind_of(const std::optional<std::string>& kind, MessageKind fallback) {
  if (kind == "info") return MessageKind::Info;
  if (kind == "warning") return MessageKind::Warning;
  if (kind == "error") return MessageKind::Error;
  return fallback;
}

// Builds the request for message and for ask. The order of the buttons carries meaning: the ask
// handler reads index 0 as yes and index 1 as no.
Result<MessageDialogRequest> message_request(const ipc::Invocation& call, const char* command, bool ask) {
  const ipc::ArgReader args(call, command);
  MessageDialogRequest request;
  auto message = args.text("message");
  if (!message) return Error{message.error()};
  request.message = std::move(message.value());
  auto title = args.text_or_none("title");
  if (!title) return Error{title.error()};
  request.title = std::move(title.value());
  auto kind = args.text_or_none("kind");
  if (!kind) return Error{kind.error()};
  request.kind = kind_of(kind.value(), ask ? MessageKind::Question : MessageKind::Info);
  if (!ask) {
    request.buttons = {"OK"};
    return request;
  }
  auto yes = args.text_or_none("yesButtonLabel");
  if (!yes) return Error{yes.error()};
  auto no = args.text_or_none("noButtonLabel");
  if (!no) return Error{no.error()};
  // The labels fall back separately: a yesButtonLabel of "Save" without a noButtonLabel gives the
  // buttons Save and No.
  request.buttons = {yes.value().value_or("Yes"), no.value().value_or("No")};
  return request;
}

}  // namespace

void add_dialog_service(ipc::CommandRouter& router, std::shared_ptr<DialogProvider> provider,
                        std::shared_ptr<config::PickedPaths> picked, ParentLookup parents) {
  // Makes the handler for one command. The command name is kept as a bare pointer, so it must live
  // as long as the handler; the string literals passed below do.
  auto file_dialog = [provider, picked, parents](const char* command, FileDialogRequest::Mode mode) {
    return [=](ipc::Invocation&& call, ipc::ResponderPtr reply) {
      auto request = file_request(call, command, mode);
      if (!request) return reply->reject(request.error());
      // The parent is looked up when the call arrives, because the calling window need not have
      // existed when the service was added.
      provider->choose_file(parents(call.windowLabel), std::move(request.value()),
                            [picked, reply](Result<std::optional<std::string>> chosen) {
                              // Three outcomes stay apart for the page: a failure rejects, a
                              // dismissed dialog resolves with null, and a choice resolves with
                              // its path.
                              if (!chosen) return reply->reject(chosen.error());
                              if (!chosen.value()) return reply->resolve(nullptr);
                              // From now on readable and writable, wherever it lies.
                              picked->add(*chosen.value());
                              reply->resolve(*chosen.value());
                            });
    };
  };
  router.add_service("plugin:dialog|open", file_dialog("open", FileDialogRequest::Mode::Open));
  router.add_service("plugin:dialog|save", file_dialog("save", FileDialogRequest::Mode::Save));

  router.add_service("plugin:dialog|message", [provider, parents](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    auto request = message_request(call, "message", false);
    if (!request) return reply->reject(request.error());
    // A press on OK and a dismissal give the same null, so the page's call ends either way.
    provider->show_message(parents(call.windowLabel), std::move(request.value()),
                           [reply](std::optional<std::size_t>) { reply->resolve(nullptr); });
  });
  router.add_service("plugin:dialog|ask", [provider, parents](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    auto request = message_request(call, "ask", true);
    if (!request) return reply->reject(request.error());
    provider->show_message(parents(call.windowLabel), std::move(request.value()),
                           [reply](std::optional<std::size_t> button) {
                             // A dismissal (Escape, the dialog's close button) is no
                             // answer: null, kept apart from the second button, so that
                             // the unsaved-changes question can keep the window. The
                             // page's ask maps everything but true to false.
                             if (!button) return reply->resolve(nullptr);
                             reply->resolve(*button == 0u);
                           });
  });
}

}  // namespace kiv::platform
