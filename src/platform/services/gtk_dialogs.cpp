/*
 * Shows GTK's file choosers and message dialogs and reports what the user did through the caller's
 * callback. Showing a dialog allocates a run record that holds the callback, connects it to the
 * dialog's signals and returns; the signal handlers later answer and free the record. A file run
 * also owns its chooser and ends at the first response. A message run ends at the dialog's destroy
 * signal instead, since such a dialog can go away with its parent without a response.
 */
#include <memory>

#include "base/gobject_ptr.hpp"
#include "platform/services/dialog_provider.hpp"
#include "platform_core/services/message_text.hpp"

namespace kiv::platform {
namespace {

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Info: return GTK_MESSAGE_INFO;
    case MessageKind::Warning: return GTK_MESSAGE_WARNING;
    case MessageKind::Error: return GTK_MESSAGE_ERROR;
    case MessageKind::Question: return GTK_MESSAGE_QUESTION;
  }
  return GTK_MESSAGE_OTHER;
}

// Holds the reference that keeps a native chooser alive while it is shown, as GTK leaves that to
// the caller.
struct FileDialogRun {
  GObjectPtr<GtkFileChooserNative> chooser;
  FileChoice done;
};

void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes the record back from the signal, so each return below frees it together with the
  // chooser's reference.
  std::unique_ptr<FileDialogRun> run(static_cast<FileDialogRun*>(data));
  g_signal_handlers_disconnect_by_data(dialog, data);
  // Cancelling or closing the chooser is not an error: the answer is a success without a path.
  if (response != GTK_RESPONSE_ACCEPT) {
    run->done(std::optional<std::string>{});
    return;
  }
  GCharPtr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
  if (!name) {
    run->done(Error{"the chosen file is not a local file"});
    return;
  }
  // File names are bytes; the page receives text.
  GCharPtr text(g_filename_to_utf8(name.get(), -1, nullptr, nullptr, nullptr));
  if (!text) {
    run->done(Error{"the chosen file's name is not valid UTF-8"});
    return;
  }
  run->done(std::optional<std::string>{text.get()});
}

// The flag keeps the callback to a single call, since answering a response is itself followed by
// the destroy signal.
struct MessageDialogRun {
  ButtonChoice done;
  bool answered = false;
};

// The response number is the button's index, because show_message gives the buttons the ids 0, 1
// and so on. A press on the second button arrives as 1, while GTK_RESPONSE_DELETE_EVENT, which is
// -4, gives no index.
void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* run = static_cast<MessageDialogRun*>(data);
  if (!run->answered) {
    run->answered = true;
    // Escape and the window's close button give a negative response.
    run->done(response >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(response)) : std::nullopt);
  }
  // This emits "destroy", whose handler frees the run, so the run must not be touched afterwards.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_message_destroyed(GtkWidget*, gpointer data) {
  std::unique_ptr<MessageDialogRun> run(static_cast<MessageDialogRun*>(data));
  if (!run->answered) run->done(std::nullopt);  // closed with its window
}

class GtkDialogs final : public DialogProvider {
 public:
  void choose_file(GtkWindow* parent, FileDialogRequest request, FileChoice done) override {
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        request.title ? request.title->c_str() : nullptr, parent,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_local_only(files, TRUE);
    gtk_file_chooser_set_select_multiple(files, FALSE);
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    for (const FileFilter& f : request.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const std::string& ext : f.extensions) {
        // The extension "kiv" becomes the pattern "*.kiv". A lone "*" stays as it is, because
        // "*.*" would leave out names without a dot.
        gtk_file_filter_add_pattern(filter, ext == "*" ? "*" : ("*." + ext).c_str());
      }
      gtk_file_chooser_add_filter(files, filter);  // takes the floating reference
    }
    const bool named = request.defaultPath && !request.defaultPath->empty();
    // The dialog always starts in a folder. Left to itself, an open dialog
    // starts in the list of recent files, where the chooser moves the keys
    // to a location field it has not realized yet as soon as the user types
    // a name or Ctrl+L, and GTK reports each key sent there as a critical.
    if (named && g_path_is_absolute(request.defaultPath->c_str())) {
      GCharPtr folder(g_path_get_dirname(request.defaultPath->c_str()));
      gtk_file_chooser_set_current_folder(files, folder.get());
    } else {
      gtk_file_chooser_set_current_folder(files, g_get_home_dir());
    }
    // For the default path /work/plan.kiv a save dialog starts in /work and proposes plan.kiv. A
    // relative plan.kiv starts in the home folder but still proposes its name. An open dialog gets
    // the folder alone.
    if (named && save) {
      GCharPtr name(g_path_get_basename(request.defaultPath->c_str()));
      gtk_file_chooser_set_current_name(files, name.get());
    }
    // The run takes over the reference that creating the chooser returned, and on_file_response
    // frees the run.
    auto* run = new FileDialogRun{GObjectPtr<GtkFileChooserNative>::adopt(chooser), std::move(done)};
    g_signal_connect(chooser, "response", G_CALLBACK(on_file_response), run);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  void show_message(GtkWindow* parent, MessageDialogRequest request, ButtonChoice done) override {
    // The text is data, never a format: "50% done.kiv" shows as it is.
    const std::string shown = shown_message_text(request.message);
    GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               message_type(request.kind), GTK_BUTTONS_NONE, "%s", shown.c_str());
    if (request.title) gtk_window_set_title(GTK_WINDOW(dialog), request.title->c_str());
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
      GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), request.buttons[i].c_str(), static_cast<gint>(i));
      // An underscore in a label is shown as a character, not taken as the mark of a keyboard
      // shortcut.
      gtk_button_set_use_underline(GTK_BUTTON(button), FALSE);
    }
    // Enter then chooses the first button, whose response id is 0.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
    auto* run = new MessageDialogRun{std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), run);
    g_signal_connect(dialog, "destroy", G_CALLBACK(on_message_destroyed), run);
    gtk_widget_show(dialog);
  }
};

}  // namespace

std::unique_ptr<DialogProvider> gtk_dialog_provider() { return std::make_unique<GtkDialogs>(); }

}  // namespace kiv::platform
