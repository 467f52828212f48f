#pragma once
// Where the dialog service's dialogs come from: GTK's, or, in test builds, a
// script that logs each request and answers from a queue.

#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/result.hpp"

namespace kiv::platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for every file
};

struct FileDialogRequest {
  enum class Mode { Open, Save };
  Mode mode = Mode::Open;
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  std::optional<std::string> defaultPath;
};

enum class MessageKind { Info, Warning, Error, Question };

struct MessageDialogRequest {
  std::string message;
  std::optional<std::string> title;
  MessageKind kind = MessageKind::Info;
  std::vector<std::string> buttons;  // in order; the first is the default
};

nlohmann::json to_json(const FileDialogRequest& request);
nlohmann::json to_json(const MessageDialogRequest& request);

// Answered once, on the GUI thread.
using FileChoice = std::function<void(Result<std::optional<std::string>>)>;
// The chosen button's index, or none when the dialog was dismissed.
using ButtonChoice = std::function<void(std::optional<std::size_t>)>;

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  // `parent` may be null. Neither call waits: the answer comes later.
  virtual void choose_file(GtkWindow* parent, FileDialogRequest request, FileChoice done) = 0;
  virtual void show_message(GtkWindow* parent, MessageDialogRequest request, ButtonChoice done) = 0;
};

// Native file choosers (confirming before a save replaces a file) and message
// dialogs, modal to their own window only.
std::unique_ptr<DialogProvider> gtk_dialog_provider();

// The script of a scripted provider: it sees every request and gives the
// answers in order. An answer is a path or null for a file dialog, and true
// (the first button), false or null (dismissed) for a message dialog.
class DialogScript {
 public:
  virtual ~DialogScript() = default;
  virtual void record(const nlohmann::json& request) = 0;
  // None while no answer is ready yet; the provider asks again shortly.
  virtual std::optional<nlohmann::json> next_answer() = 0;
};

std::unique_ptr<DialogProvider> scripted_dialog_provider(std::shared_ptr<DialogScript> script);

// A script kept in a folder: each request is appended as one JSON line to
// "requests.jsonl", and answers are taken one by one from the JSON array in
// "answers.json", which a test writes.
std::shared_ptr<DialogScript> folder_dialog_script(std::string folder);

}  // namespace kiv::platform
