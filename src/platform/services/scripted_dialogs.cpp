/*
 * Replaces the user with a script: a dialog request is written down as JSON and its answer is
 * taken from the script. A provider call records the request first and then goes through
 * when_answered, which polls on a GLib timer until there is an answer, so a main loop must be
 * running for an answer that comes late. The folder script keeps its state in files alone, reading
 * the answer list anew at each try and writing it back shorter by one.
 */
#include <glib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "config/bounded_json.hpp"
#include "platform/services/dialog_provider.hpp"

namespace kiv::platform {
namespace {

constexpr guint kPollMs = 50;

const char* kind_name(MessageKind kind) {
  switch (kind) {
    case MessageKind::Info: return "info";
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    case MessageKind::Question: return "question";
  }
  return "";
}

// An absent text is logged as null instead of being left out, so the record has the same keys
// whatever the request held.
nlohmann::json optional_text(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// Calls `use` with the script's next answer as soon as there is one.
void when_answered(std::shared_ptr<DialogScript> script, std::function<void(nlohmann::json)> use) {
  if (auto answer = script->next_answer()) {
    use(std::move(*answer));
    return;
  }
  // Keeps the script and the callback alive between ticks, when when_answered has long returned.
  // GLib calls the last lambda below when the source is removed, and that frees this.
  struct Wait {
    std::shared_ptr<DialogScript> script;
    std::function<void(nlohmann::json)> use;
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kPollMs,
      [](gpointer data) -> gboolean {
        auto* wait = static_cast<Wait*>(data);
        auto answer = wait->script->next_answer();
        // Without an answer the source stays and fires again after the same pause; with one it is
        // removed, so the callback runs once.
        if (!answer) return G_SOURCE_CONTINUE;
        wait->use(std::move(*answer));
        return G_SOURCE_REMOVE;
      },
      new Wait{std::move(script), std::move(use)}, [](gpointer data) { delete static_cast<Wait*>(data); });
}

class ScriptedDialogs final : public DialogProvider {
 public:
  explicit ScriptedDialogs(std::shared_ptr<DialogScript> script) : script_(std::move(script)) {}

  void choose_file(GtkWindow*, FileDialogRequest request, FileChoice done) override {
    script_->record(to_json(request));
    when_answered(script_, [done = std::move(done)](nlohmann::json answer) {
      // A string is the chosen path, and anything else, such as null, counts as a dismissal.
      if (answer.is_string()) {
        done(std::optional<std::string>{answer.get<std::string>()});
      } else {
        done(std::optional<std::string>{});
      }
    });
  }

  void show_message(GtkWindow*, MessageDialogRequest request, ButtonChoice done) override {
    script_->record(to_json(request));
    when_answered(script_, [done = std::move(done)](nlohmann::json answer) {
      if (answer.is_boolean()) {
        // The script's true is button 0 and its false is button 1, matching the order of yes and
        // no in an ask.
        done(answer.get<bool>() ? std::optional<std::size_t>(0) : std::optional<std::size_t>(1));
      } else {
        done(std::nullopt);
      }
    });
  }

 private:
  std::shared_ptr<DialogScript> script_;
};

class FolderScript final : public DialogScript {
 public:
  explicit FolderScript(std::string folder) : folder_(std::move(folder)) {}

  void record(const nlohmann::json& request) override {
    // Opened anew for each request and closed on return, so the line has left the stream's buffer
    // before an answer is looked for.
    std::ofstream log(folder_ + "/requests.jsonl", std::ios::app);
    log << request.dump() << '\n';
  }

  std::optional<nlohmann::json> next_answer() override {
    const std::string path = folder_ + "/answers.json";
    std::ifstream in(path);
    // A missing file, unreadable JSON, a value that is not an array and an empty array all mean
    // that there is no answer yet, so a test may fill the file after the dialog was requested.
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto read = config::read_bounded_json(text.str());
    if (!read) return std::nullopt;
    nlohmann::json& answers = read.value();
    if (!answers.is_array() || answers.empty()) return std::nullopt;
    // From ["/a.kiv", true] the first call gives "/a.kiv" and writes back [true]; the next gives
    // true and writes back [].
    nlohmann::json first = std::move(answers.front());
    answers.erase(answers.begin());
    const std::string rest = answers.dump();
    g_file_set_contents(path.c_str(), rest.data(), static_cast<gssize>(rest.size()), nullptr);
    return first;
  }

 private:
  std::string folder_;
};

}  // namespace

nlohmann::json to_json(const FileDialogRequest& request) {
  nlohmann::json filters = nlohmann::json::array();
  for (const FileFilter& f : request.filters) filters.push_back({{"name", f.name}, {"extensions", f.extensions}});
  return {{"dialog", request.mode == FileDialogRequest::Mode::Save ? "save" : "open"},
          {"title", optional_text(request.title)},
          {"filters", filters},
          {"defaultPath", optional_text(request.defaultPath)}};
}

nlohmann::json to_json(const MessageDialogRequest& request) {
  return {{"dialog", "message"},
          {"message", request.message},
          {"title", optional_text(request.title)},
          {"kind", kind_name(request.kind)},
          {"buttons", request.buttons}};
}

std::unique_ptr<DialogProvider> scripted_dialog_provider(std::shared_ptr<DialogScript> script) {
  return std::make_unique<ScriptedDialogs>(std::move(script));
}

std::shared_ptr<DialogScript> folder_dialog_script(std::string folder) {
  return std::make_shared<FolderScript>(std::move(folder));
}

}  // namespace kiv::platform
