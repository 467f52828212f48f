// The shell's page services on a real display: the bridge, windows, events,
// the close request, the menu, the GTK dialogs and the navigation rules.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "commands/window_commands.hpp"
#include "gui_scenario.hpp"
#include "platform_core/services/event_service.hpp"
#include "states/managed_state.hpp"
#include "x_keys.hpp"

namespace kiv::platform {
namespace {

using testing::eval;
using testing::page_ready;
using testing::run_until;
using testing::settle;

// The label of the first further window a process opens; the numbering starts at zero.
constexpr const char* kSecond = "window-w0000000000000000";
std::set<std::string> gOpened;  // by label: a closed window's memory may hold a new one

// Waits for the page too, so a scenario can call eval on the result at once. A reference cannot
// express "none", so the process ends when the window or its page is missing.
ShellWindow& main_window(Shell& shell) {
  ShellWindow* main = shell.find_window("main");
  if (!main || !page_ready(*main)) {
    std::fprintf(stderr, "no main page\n");
    _exit(4);
  }
  return *main;
}

// Opens a further window from `from`'s page and waits for its page.
ShellWindow& open_window(Shell& shell, ShellWindow& from, const std::string& args) {
  // eval hands back the page's result as JSON text, so a command that resolves with nothing
  // answers "null" and a string comes back in its quotes.
  const std::string answer = eval(from, "return await window.__KIV_IPC__.invoke('open_new_window', " + args + ");");
  // The newest window: the highest label that is open.
  ShellWindow* window = nullptr;
  // Labels are tried in ascending order and the last match wins. Those in gOpened are skipped, as
  // they belong to windows returned earlier. The search covers labels 0 to 15, so a scenario that
  // opens more than 16 windows needs a higher bound.
  run_until([&] {
    for (int i = 0; i < 16; ++i) {
      if (ShellWindow* w = shell.find_window(commands::window_label(i)); w && !gOpened.contains(w->label())) window = w;
    }
    return window != nullptr;
  });
  // The label stays in the set after the window closes, so the next call cannot take an old window
  // for the new one.
  if (window) gOpened.insert(window->label());
  if (answer != "null" || !window || !page_ready(*window)) {
    std::fprintf(stderr, "no further window: %s\n", answer.c_str());
    _exit(5);
  }
  return *window;
}

// Subscribes the page to `event` for `target` (JSON), recording deliveries in
// window.__seen as "event=payload".
std::string subscribe(ShellWindow& window, const std::string& event, const std::string& target) {
  // An existing __seen is kept, so several subscriptions of one page collect in a single list in
  // order of arrival. Event and target are pasted into the script as they are: the event must not
  // contain a single quote, and the target must be a JavaScript expression.
  return eval(window, "window.__seen = window.__seen || [];"
                      "const ipc = window.__KIV_IPC__;"
                      "const id = ipc.transformCallback((e) => window.__seen.push(e.event + '=' + JSON.stringify(e.payload)));"
                      "return await ipc.invoke('plugin:event|listen', {event: '" + event + "', target: " + target +
                      ", handler: id});");
}
// The list is encoded twice. An empty string payload is stored as menu:fit="" and, as JSON text,
// arrives here with its inner quotes escaped. A page that never subscribed gives [].
std::string seen(ShellWindow& window) { return eval(window, "return window.__seen || [];"); }

std::string own_target(ShellWindow& window) {
  return "{kind: 'WebviewWindow', label: '" + window.label() + "'}";
}

// Takes a new snapshot at each call, so callers can poll it. Hidden windows are left out, and the
// type check accepts derived types: GTK_TYPE_WINDOW counts dialogs as well. The pointers carry no
// reference and go stale when their window is destroyed.
std::vector<GtkWindow*> toplevels_of_type(GType type) {
  std::vector<GtkWindow*> out;
  GList* all = gtk_window_list_toplevels();
  for (GList* node = all; node; node = node->next) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(node->data, type) && gtk_widget_get_visible(GTK_WIDGET(node->data))) {
      out.push_back(GTK_WINDOW(node->data));
    }
  }
  // Frees the list alone; GTK keeps the windows.
  g_list_free(all);
  return out;
}

// Searches depth first and returns the first match or null. The label is compared with its
// mnemonic underscore, so "Select _All" must be written that way.
GtkWidget* menu_item_labelled(GtkWidget* widget, const std::string& label) {
  if (GTK_IS_MENU_ITEM(widget)) {
    const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
    if (text && label == text) return widget;
    // A submenu is attached to its item and is not among the item's children, so the container
    // walk below would miss it.
    if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) {
      if (GtkWidget* found = menu_item_labelled(sub, label)) return found;
    }
  }
  if (GTK_IS_CONTAINER(widget)) {
    // The list belongs to the caller, the widgets in it to their container. The loop ends at the
    // first hit, and the list is freed on both outcomes.
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* node = children; node && !found; node = node->next) {
      found = menu_item_labelled(GTK_WIDGET(node->data), label);
    }
    g_list_free(children);
    return found;
  }
  return nullptr;
}

}  // namespace

SHELL_SCENARIO_TEST(Bridge, CommandsAnswerTheirPageAndHandAFileToANewWindow) {
  ShellWindow& main = main_window(shell);
  SCENARIO_CHECK_EQ(eval(main, "return window.__KIV_IPC__.label;"), std::string("\"main\""));
  SCENARIO_CHECK_EQ(eval(main, "return await window.__KIV_IPC__.invoke('get_startup_args');"),
                    std::string("[\"kiv_shell_services_it\"]"));
  // The rejection value itself is a string, not an Error object; typeof in the answer pins that
  // down for pages that show it directly.
  SCENARIO_CHECK_EQ(
      eval(main, "try { await window.__KIV_IPC__.invoke('plugin:dialog|confirm', {}); } catch (e) { return [typeof e, e]; }"),
      std::string("[\"string\",\"Command plugin:dialog|confirm not allowed by ACL\"]"));
  // The page cannot replace its channel.
  SCENARIO_CHECK_EQ(eval(main, "window.__KIV_IPC__ = null; try { delete window.__KIV_IPC__; } catch {} "
                               "return typeof window.__KIV_IPC__.invoke;"),
                    std::string("\"function\""));

  // A space, a # and a two-byte UTF-8 letter: characters that would change or be cut off if the
  // path travelled through a URL unescaped.
  const std::string path = "/tmp/a b#\xc3\xa4.kiv";
  // The fractions show how coordinates are converted: 130.9 becomes 130 and -0.5 becomes 0, so
  // they are cut towards zero. Rounding would give 131, and rounding down would give -1 for the
  // second.
  SCENARIO_CHECK_EQ(eval(main, "return await window.__KIV_IPC__.invoke('open_file_in_new_window', "
                               "{path: '" + path + "', x: 130.9, y: -0.5});"),
                    std::string("null"));
  ShellWindow* second = nullptr;
  SCENARIO_CHECK(run_until([&] { return (second = shell.find_window(kSecond)) != nullptr; }));
  // Leaves before second is dereferenced when the window or its page did not come.
  if (!second || !page_ready(*second)) return;
  SCENARIO_CHECK_EQ(eval(*second, "return await window.__KIV_IPC__.invoke('get_pending_file');"),
                    "\"" + path + "\"");
  // The file is handed over once: the first call took it, so the same page now gets null. The main
  // page, which asked for the window, gets null as well.
  SCENARIO_CHECK_EQ(eval(*second, "return await window.__KIV_IPC__.invoke('get_pending_file');"), std::string("null"));
  SCENARIO_CHECK_EQ(eval(main, "return await window.__KIV_IPC__.invoke('get_pending_file');"), std::string("null"));
  SCENARIO_CHECK_EQ(eval(*second, "return window.__KIV_IPC__.label;"), "\"" + std::string(kSecond) + "\"");
  SCENARIO_CHECK_EQ(eval(*second, "return location.href;"), std::string("\"kiv://localhost/\""));
  SCENARIO_CHECK_EQ(std::string(gtk_window_get_title(second->gtk_window())), std::string("KIV Strovo"));
  // Moved to (130, 0) in physical pixels, and read back the same way once
  // the X server has placed it.
  const auto position = [&] {
    // Parsing without exceptions turns an answer that is not JSON into a discarded value. That
    // compares unequal to the expected position, so the polling goes on.
    return nlohmann::json::parse(eval(*second, "return await window.__KIV_IPC__.invoke("
                                               "'plugin:window|outer_position', {label: '" +
                                               std::string(kSecond) + "'});"),
                                 nullptr, false);
  };
  const nlohmann::json placed = {{"x", 130}, {"y", 0}};
  // The result of the wait is not used: the check after it compares again and can show the actual
  // position when the time ran out.
  run_until([&] { return position() == placed; });
  SCENARIO_CHECK_EQ(position(), placed);
}

// Follows both ways a close request can go. With a listener, the window stays until its page calls
// destroy; without one, it goes at once.
SHELL_SCENARIO_TEST(Close, APageThatListensHoldsTheCloseUntilItDestroysTheWindow) {
  ShellWindow& main = main_window(shell);
  ShellWindow& held = open_window(shell, main, "{x: 100, y: 50}");
  // Copied, because the window object is gone by the time the label is looked up again.
  const std::string label = held.label();
  // Gives the window an entry in WindowFiles, so that its absence after the close request means
  // something.
  eval(held, "await window.__KIV_IPC__.invoke('set_window_file', {path: '/tmp/x.kiv'});");
  subscribe(held, kCloseRequestedEvent, "{kind: 'Window', label: '" + label + "'}");

  // Asks for the close as a click on the title bar's button would; destroying the widget directly
  // would bypass the request under test.
  gtk_window_close(held.gtk_window());
  SCENARIO_CHECK(run_until([&] { return seen(held) == "[\"kiv://close-requested=null\"]"; }));
  // The event alone does not show that the window was held, as a close might still be on its way.
  // Settling first gives it the time to happen.
  SCENARIO_CHECK(settle(held));
  SCENARIO_CHECK(shell.find_window(label) != nullptr);
  auto files = shell.state().get<states::WindowFiles>()->value.copy();
  SCENARIO_CHECK(!files.contains(label));  // removed at the request, although held

  eval(held, "await window.__KIV_IPC__.invoke('plugin:window|destroy', {label: window.__KIV_IPC__.label});");
  SCENARIO_CHECK(run_until([&] { return shell.find_window(label) == nullptr; }));

  // Without a listener the window closes at once.
  ShellWindow& plain = open_window(shell, main, "{x: 0, y: 0}");
  const std::string plainLabel = plain.label();
  gtk_window_close(plain.gtk_window());
  SCENARIO_CHECK(run_until([&] { return shell.find_window(plainLabel) == nullptr; }));
}

SHELL_SCENARIO_TEST(Close, APageActsOnlyOnItsOwnWindow) {
  // Window A's page would close B at once, past B's unsaved-changes
  // question, or retitle it: each window call names the caller's own window.
  ShellWindow& main = main_window(shell);
  ShellWindow& other = open_window(shell, main, "{x: 40, y: 40}");
  const std::string label = other.label();
  // Copied, since GTK owns the returned text and a new title would replace it.
  const std::string title = gtk_window_get_title(other.gtk_window());
  const auto refusal = [&](const std::string& command) {
    return "\"" + command + " refused: the page of window main may act only on its own window, not on " +
           label + "\"";
  };
  // One argument object serves the three commands. The catch turns the rejection into the script's
  // result, so the refusal arrives as a JSON string to compare.
  for (const std::string command : {"set_title", "outer_position", "destroy"}) {
    SCENARIO_CHECK_EQ(eval(main, "return await window.__KIV_IPC__.invoke('plugin:window|" + command +
                                     "', {label: '" + label + "', value: 'forged'}).catch((e) => e);"),
                      refusal(command));
  }
  // A destroy let through by mistake could still be pending; the window is checked after the page
  // has settled.
  SCENARIO_CHECK(settle(other));
  SCENARIO_CHECK(shell.find_window(label) != nullptr);
  SCENARIO_CHECK_EQ(std::string(gtk_window_get_title(other.gtk_window())), title);
  // Its own window it names as before.
  SCENARIO_CHECK_EQ(eval(other,
                         "return await window.__KIV_IPC__.invoke('plugin:window|set_title', "
                         "{label: window.__KIV_IPC__.label, value: 'Own'});"),
                    std::string("null"));
  SCENARIO_CHECK_EQ(std::string(gtk_window_get_title(other.gtk_window())), std::string("Own"));
  eval(other, "await window.__KIV_IPC__.invoke('plugin:window|destroy', {label: window.__KIV_IPC__.label});");
  SCENARIO_CHECK(run_until([&] { return shell.find_window(label) == nullptr; }));
}

// The page has subscribed to the close request, so its window would be held for an answer. With
// the web process gone, that answer can never come, and the close must go through without it.
SHELL_SCENARIO_TEST(Close, AWindowWhosePageCrashedClosesAgain) {
  ShellWindow& main = main_window(shell);
  ShellWindow& crashing = open_window(shell, main, "{x: 0, y: 0}");
  const std::string label = crashing.label();
  subscribe(crashing, kCloseRequestedEvent, "{kind: 'Window', label: '" + label + "'}");
  bool ended = false;
  // Connected before the process is ended, so the signal cannot be missed. The handler writes to a
  // local variable, which is valid because the function waits below until the window is gone.
  g_signal_connect(crashing.webview(), "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer flag) {
                     *static_cast<bool*>(flag) = true;
                   }),
                   &ended);
  webkit_web_view_terminate_web_process(crashing.webview());
  // The close is requested after the termination has been reported; earlier, the page would still
  // count as one that listens.
  SCENARIO_CHECK(run_until([&] { return ended; }));
  gtk_window_close(crashing.gtk_window());
  SCENARIO_CHECK(run_until([&] { return shell.find_window(label) == nullptr; }));
}

SHELL_SCENARIO_TEST(Close, AWindowWhosePageHangsClosesAgain) {
  ShellWindow& main = main_window(shell);
  ShellWindow& hanging = open_window(shell, main, "{x: 0, y: 0}");
  const std::string label = hanging.label();
  subscribe(hanging, kCloseRequestedEvent, "{kind: 'Window', label: '" + label + "'}");
  // Started without waiting for an answer, which the hung page might never send.
  webkit_web_view_call_async_javascript_function(hanging.webview(), "setTimeout(() => { for (;;) {} }, 0);", -1,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The webview finds out when the page misses the answer to a key press.
  gtk_window_present(hanging.gtk_window());
  // Key presses go to the widget with the focus, and the page has to be sent one before its
  // silence can be noticed.
  gtk_widget_grab_focus(GTK_WIDGET(hanging.webview()));
  const auto unresponsive = [&] { return !webkit_web_view_get_is_web_process_responsive(hanging.webview()); };
  // Each round presses a key and then watches for half a second, scaled. A press that arrives
  // before the window has the focus is lost, so one would not be enough. The limit of 120000 ms
  // leaves room for the webview's own waiting time.
  SCENARIO_CHECK(run_until([&] {
    testing::press_keys("a");
    return testing::iterate_until(unresponsive, testing::scaled_ms(500));
  }, 120000));
  gtk_window_close(hanging.gtk_window());
  SCENARIO_CHECK(run_until([&] { return shell.find_window(label) == nullptr; }));
}

// The editing commands reach the web process asynchronously and act on the element with the focus.
// Each step therefore waits for its visible effect before the next one relies on it, and the focus
// is moved by script between Copy and Paste.
SHELL_SCENARIO_TEST(Menu, EditItemsActOnTheirWindowsPage) {
  ShellWindow& main = main_window(shell);
  eval(main,
       "for (const [id, value] of [['from', 'copied text'], ['to', '']]) {"
       "  const input = document.createElement('input'); input.id = id; input.value = value;"
       "  document.body.append(input);"
       "}"
       "document.getElementById('from').focus();");
  GtkWidget* layout = gtk_bin_get_child(GTK_BIN(main.gtk_window()));
  // Activates the item as a mouse click would, without opening the menu.
  const auto choose = [&](const char* label) {
    GtkWidget* item = menu_item_labelled(layout, label);
    SCENARIO_CHECK(item != nullptr);
    if (item) gtk_menu_item_activate(GTK_MENU_ITEM(item));
  };
  choose("Select _All");
  // Copy takes the current selection, so all of the field must be selected before it is chosen.
  SCENARIO_CHECK(run_until([&] {
    return eval(main, "const f = document.getElementById('from'); return f.selectionStart === 0 && "
                      "f.selectionEnd === f.value.length;") == "true";
  }));
  choose("_Copy");
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  // The clipboard is filled some time after the command. Each attempt returns a new string, or
  // null while there is no text, which g_free accepts.
  SCENARIO_CHECK(run_until([&] {
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    const bool copied = text && std::string(text) == "copied text";
    g_free(text);
    return copied;
  }));
  eval(main, "document.getElementById('to').focus();");
  choose("_Paste");
  SCENARIO_CHECK(run_until([&] {
    return eval(main, "return document.getElementById('to').value;") == "\"copied text\"";
  }));
  // Cut takes the text out of the field it was in.
  choose("Select _All");
  choose("Cu_t");
  SCENARIO_CHECK(run_until([&] { return eval(main, "return document.getElementById('to').value;") == "\"\""; }));
}

// Both pages listen for the same commands with themselves as the target, so a command sent to the
// wrong window would show in that page's list. Only main also listens for menu:fit, with the
// target Any.
SHELL_SCENARIO_TEST(Menu, CommandsReachOnlyTheLastFocusedWindowsPage) {
  ShellWindow& main = main_window(shell);
  ShellWindow& second = open_window(shell, main, "{x: 400, y: 300}");
  for (ShellWindow* w : {&main, &second}) {
    for (const char* event : {"menu:file-save", "menu:file-save-as", "menu:zoom-in"}) subscribe(*w, event, own_target(*w));
  }
  subscribe(main, "menu:fit", "{kind: 'Any'}");
  // A handle to the shell's own state; each copy() reads the label as it is at that moment.
  auto focused = shell.state().get<states::LastFocused>();

  gtk_window_present(second.gtk_window());
  // The X server gives the focus in its own time. Commands go to the window recorded here, so the
  // shortcuts have to wait for it.
  SCENARIO_CHECK(run_until([&] { return focused->copy() == second.label(); }));
  // Triggers the shortcut inside GTK without a key event; the result tells whether it is bound.
  // The four calls stand for save, save as, zoom in and fit, in the order the lists below expect.
  SCENARIO_CHECK(gtk_accel_groups_activate(G_OBJECT(second.gtk_window()), GDK_KEY_s, GDK_CONTROL_MASK));
  SCENARIO_CHECK(gtk_accel_groups_activate(G_OBJECT(second.gtk_window()), GDK_KEY_s,
                                           static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK)));
  SCENARIO_CHECK(gtk_accel_groups_activate(G_OBJECT(second.gtk_window()), GDK_KEY_equal, GDK_CONTROL_MASK));
  SCENARIO_CHECK(gtk_accel_groups_activate(G_OBJECT(second.gtk_window()), GDK_KEY_0, GDK_CONTROL_MASK));
  // Not bound: the page's own keys.
  for (guint key : {GDK_KEY_plus, GDK_KEY_c, GDK_KEY_v, GDK_KEY_x, GDK_KEY_a, GDK_KEY_z}) {
    SCENARIO_CHECK(!gtk_accel_groups_activate(G_OBJECT(second.gtk_window()), key, GDK_CONTROL_MASK));
  }
  // Chosen with the mouse, the editing items send nothing.
  GtkWidget* layout = gtk_bin_get_child(GTK_BIN(main.gtk_window()));
  GtkWidget* copy = menu_item_labelled(layout, "_Copy");
  SCENARIO_CHECK(copy != nullptr);
  if (copy) gtk_menu_item_activate(GTK_MENU_ITEM(copy));
  GtkWidget* about = menu_item_labelled(layout, "KIV Strovo");
  SCENARIO_CHECK(about != nullptr);
  if (about) gtk_menu_item_activate(GTK_MENU_ITEM(about));
  SCENARIO_CHECK(settle(second) && settle(main));
  // Whole lists are compared, so a command that is missing, doubled or out of order fails. The
  // second page did not subscribe to menu:fit and does not show it.
  SCENARIO_CHECK_EQ(seen(second), std::string("[\"menu:file-save=\\\"\\\"\",\"menu:file-save-as=\\\"\\\"\","
                                              "\"menu:zoom-in=\\\"\\\"\"]"));
  // An event for one window reaches the listeners for any window elsewhere.
  SCENARIO_CHECK_EQ(seen(main), std::string("[\"menu:fit=\\\"\\\"\"]"));

  // A real key press goes through the same accelerator.
  const auto saves = [&] { return eval(second, R"(return window.__seen.filter((s) => s === 'menu:file-save=""').length;)"); };
  // The count before the press: a single further save after it makes 2, so a key press handled
  // twice would not pass unnoticed if seen at once.
  SCENARIO_CHECK_EQ(saves(), std::string("1"));
  testing::press_keys("ctrl+s");
  SCENARIO_CHECK(run_until([&] { return saves() == "2"; }));

  // The focused window gone, "main" takes the commands; "Close Window" closes it.
  const std::string secondLabel = second.label();
  second.destroy();
  SCENARIO_CHECK(run_until([&] { return shell.find_window(secondLabel) == nullptr; }));
  // The record still names the closed window. The fallback to "main" therefore rests on that label
  // no longer being open, not on a new focus.
  SCENARIO_CHECK_EQ(focused->copy(), secondLabel);
  SCENARIO_CHECK(gtk_accel_groups_activate(G_OBJECT(main.gtk_window()), GDK_KEY_s, GDK_CONTROL_MASK));
  SCENARIO_CHECK(run_until([&] { return seen(main) == "[\"menu:fit=\\\"\\\"\",\"menu:file-save=\\\"\\\"\"]"; }));
}

// Sends from a worker thread and compares the complete lists, so each page must have received the
// event exactly once.
SHELL_SCENARIO_TEST(Events, AnEventSentToAllFromAWorkerReachesEveryPageThatListens) {
  ShellWindow& main = main_window(shell);
  ShellWindow& second = open_window(shell, main, "{x: 0, y: 0}");
  subscribe(main, "update:ready", "{kind: 'Any'}");
  subscribe(second, "update:ready", "{kind: 'Any'}");
  // The GUI thread waits in join and cannot run the main loop meanwhile. emit_all must therefore
  // return without waiting for a page; the delivery follows when run_until turns the loop.
  std::thread([&shell] { shell.emit_all("update:ready", "0.5.0"); }).join();
  const std::string once = "[\"update:ready=\\\"0.5.0\\\"\"]";
  SCENARIO_CHECK(run_until([&] { return seen(main) == once && seen(second) == once; }));
  // A page that subscribes afterwards gets nothing of it.
  subscribe(second, "update:error", "{kind: 'Any'}");
  // Opened after the event was sent: events are not stored for later listeners, so its list stays
  // empty even once the page has settled.
  ShellWindow& late = open_window(shell, main, "{x: 0, y: 0}");
  subscribe(late, "update:ready", "{kind: 'Any'}");
  SCENARIO_CHECK(settle(late));
  SCENARIO_CHECK_EQ(seen(late), std::string("[]"));
}

SHELL_SCENARIO_TEST(Navigation, ThePageStaysWhateverTriesToReplaceIt) {
  ShellWindow& main = main_window(shell);
  // A variable of the current document. Any load that replaces the document, a reload included,
  // would remove it, even if the address came out the same.
  eval(main, "window.__marker = 7;");
  // Compared at the end as a second sign, on the shell's side, that the page was not replaced in
  // between.
  const std::uint64_t generation = main.channel().generation();
  // Each attempt has been decided once the page has settled; a load let
  // through would still be under way.
  const auto decided = [&] { return settle(main) && run_until([&] { return !webkit_web_view_is_loading(main.webview()); }); };
  eval(main, "location.href = 'https://example.org/';");
  SCENARIO_CHECK(decided());
  eval(main, "const a = document.createElement('a'); a.href = 'https://example.org/x'; document.body.append(a); a.click();");
  SCENARIO_CHECK(decided());
  eval(main, "window.open('https://example.org/popup');");
  webkit_web_view_load_uri(main.webview(), "file:///etc/passwd");  // a dropped file
  SCENARIO_CHECK(decided());
  webkit_web_view_reload(main.webview());
  SCENARIO_CHECK(decided());
  SCENARIO_CHECK_EQ(eval(main, "return [window.__marker, location.href];"),
                    std::string("[7,\"kiv://localhost/index.html\"]"));
  SCENARIO_CHECK_EQ(main.channel().generation(), generation);
  // The window.open call must not have produced a window, hidden ones aside: main is the single
  // visible toplevel.
  SCENARIO_CHECK_EQ(toplevels_of_type(GTK_TYPE_WINDOW).size(), std::size_t{1});
  // The context menu offers nothing that leaves, reloads or copies the page away.
  WebKitContextMenu* menu = webkit_context_menu_new();
  for (WebKitContextMenuAction action : {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
                                         WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
                                         WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
                                         WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
                                         WEBKIT_CONTEXT_MENU_ACTION_PASTE}) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(action));
  }
  gboolean handled = FALSE;
  // The signal's signature asks for an event, so an empty one is made; the menu's items are what
  // is examined.
  GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
  g_signal_emit_by_name(main.webview(), "context-menu", menu, event, nullptr, &handled);
  gdk_event_free(event);
  // Seven stock items went in. Copy and Paste must remain, in their original order, since the
  // vectors are compared element by element.
  std::vector<WebKitContextMenuAction> left;
  for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
    left.push_back(webkit_context_menu_item_get_stock_action(static_cast<WebKitContextMenuItem*>(node->data)));
  }
  SCENARIO_CHECK(left == (std::vector<WebKitContextMenuAction>{WEBKIT_CONTEXT_MENU_ACTION_COPY,
                                                               WEBKIT_CONTEXT_MENU_ACTION_PASTE}));
  g_object_unref(menu);

  // Nothing is saved to disk behind the user's back.
  WebKitDownload* download = webkit_web_view_download_uri(main.webview(), "kiv://localhost/_app/main.js");
  bool failed = false;
  // Connected before the main loop turns again, so the failure cannot be missed. The flag is set
  // for a cancellation only; another error leaves it false and the wait runs out.
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer flag) {
                     *static_cast<bool*>(flag) = g_error_matches(error, WEBKIT_DOWNLOAD_ERROR,
                                                                 WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
                   }),
                   &failed);
  SCENARIO_CHECK(run_until([&] { return failed; }));
  g_object_unref(download);

  // In-page links (fragments) still work.
  eval(main, "const a = document.createElement('a'); a.href = '#part'; document.body.append(a); a.click();");
  SCENARIO_CHECK(run_until([&] { return eval(main, "return location.hash;") == "\"#part\""; }));
}

SHELL_SCENARIO_TEST(Dialogs, GtkMessageDialogsAnswerThroughTheirResponse) {
  ShellWindow& main = main_window(shell);
  // Starts the request and returns without awaiting it. The dialog is answered by this same test,
  // so awaiting the promise here would block the step that settles it. Until then __answer reads
  // "pending".
  const auto ask = [&](ShellWindow& w, const std::string& args) {
    eval(w, "window.__answer = 'pending'; window.__KIV_IPC__.invoke('plugin:dialog|ask', " + args +
                ").then((v) => { window.__answer = v; }, (e) => { window.__answer = 'failed: ' + e; });");
  };
  const auto answer = [&](ShellWindow& w) { return eval(w, "return window.__answer;"); };
  const auto dialogs = [] { return toplevels_of_type(GTK_TYPE_MESSAGE_DIALOG); };

  // The percent sign and the quotes must appear literally, which they would not if the message
  // were used as a format string. The underscore in the second label must likewise stay part of
  // the text.
  ask(main, R"({message: '"50% done.kiv" has unsaved changes.', title: 'Unsaved Changes',
               yesButtonLabel: 'Save', noButtonLabel: "Don't_Save"})");
  SCENARIO_CHECK(run_until([&] { return dialogs().size() == 1; }));
  if (dialogs().size() != 1) return;
  GtkWindow* dialog = dialogs()[0];
  gchar* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  SCENARIO_CHECK_EQ(std::string(text), std::string("\"50% done.kiv\" has unsaved changes."));
  g_free(text);
  SCENARIO_CHECK_EQ(std::string(gtk_window_get_title(dialog)), std::string("Unsaved Changes"));
  SCENARIO_CHECK(gtk_window_get_modal(dialog));
  SCENARIO_CHECK(gtk_window_get_transient_for(dialog) == main.gtk_window());
  // A modal dialog blocks the windows of its own group. Sharing the group with main limits it to
  // that window, which lets two windows each show a dialog further below.
  SCENARIO_CHECK(gtk_window_get_group(dialog) == gtk_window_get_group(main.gtk_window()));
  // The response numbers follow the buttons: 0 is the first, which answers true, and 1 the second,
  // which answers false.
  GtkWidget* second = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), 1);
  SCENARIO_CHECK(second && std::string(gtk_button_get_label(GTK_BUTTON(second))) == "Don't_Save");
  gtk_dialog_response(GTK_DIALOG(dialog), 0);
  SCENARIO_CHECK(run_until([&] { return answer(main) == "true"; }));

  // Escape or the close button: no answer (null), apart from the second button.
  ask(main, "{message: 'Delete?', title: 'Delete'}");
  SCENARIO_CHECK(run_until([&] { return dialogs().size() == 1; }));
  // Closing a dialog must stay distinguishable from pressing the second button: the page gets null
  // here and false there.
  if (!dialogs().empty()) gtk_dialog_response(GTK_DIALOG(dialogs()[0]), GTK_RESPONSE_DELETE_EVENT);
  SCENARIO_CHECK(run_until([&] { return answer(main) == "null"; }));

  // A dialog in each of two windows: each answers on its own.
  ShellWindow& other = open_window(shell, main, "{x: 300, y: 200}");
  ask(main, "{message: 'first', title: 'A'}");
  SCENARIO_CHECK(run_until([&] { return dialogs().size() == 1; }));
  ask(other, "{message: 'second', title: 'B', kind: 'warning'}");
  SCENARIO_CHECK(run_until([&] { return dialogs().size() == 2; }));
  // Both dialogs are in the snapshot; the parent window tells which one belongs to main. The loop
  // walks a copied vector, so a dialog that closes on its response does not disturb it.
  for (GtkWindow* d : dialogs()) {
    if (gtk_window_get_transient_for(d) == main.gtk_window()) gtk_dialog_response(GTK_DIALOG(d), 0);
  }
  SCENARIO_CHECK(run_until([&] { return answer(main) == "true"; }));
  // The other page must still be waiting, or one response would have settled both requests.
  SCENARIO_CHECK_EQ(answer(other), std::string("\"pending\""));
  for (GtkWindow* d : dialogs()) gtk_dialog_response(GTK_DIALOG(d), 1);
  SCENARIO_CHECK(run_until([&] { return answer(other) == "false"; }));

  // Resets __answer first, as the value left from the earlier question would otherwise pass for
  // the new one. A message has nothing to decide, so it resolves with null.
  eval(main, "window.__answer = 'pending'; window.__KIV_IPC__.invoke('plugin:dialog|message', "
             "{message: 'Up to date', title: 'No Update', kind: 'info'}).then((v) => { window.__answer = v; });");
  SCENARIO_CHECK(run_until([&] { return dialogs().size() == 1; }));
  if (!dialogs().empty()) gtk_dialog_response(GTK_DIALOG(dialogs()[0]), 0);
  SCENARIO_CHECK(run_until([&] { return answer(main) == "null"; }));
}

SHELL_SCENARIO_TEST(Dialogs, TheSaveChooserConfirmsOverwritesAndAdmitsThePickedFile) {
  ShellWindow& main = main_window(shell);
  // A new directory with a unique name, so picked.kiv does not exist yet and accepting it raises
  // no overwrite question.
  gchar* made = g_dir_make_tmp("kiv-picked-XXXXXX", nullptr);
  const std::string folder = made;
  const std::string picked = folder + "/picked.kiv";
  g_free(made);
  // Outside every folder of the scope until picked.
  const std::string write = "return await window.__KIV_IPC__.invoke('plugin:fs|write_text_file', {}, "
                            "{body: new TextEncoder().encode('x'), headers: {path: '" + picked + "'}})"
                            ".catch((e) => e);";
  // The same script runs before and after the dialog: refused with the path here, answered with
  // null at the end. The user's choice in the chooser is what makes the difference.
  SCENARIO_CHECK_EQ(eval(main, write), "\"forbidden path: " + picked + "\"");

  eval(main, "window.__answer = 'pending'; window.__KIV_IPC__.invoke('plugin:dialog|save', {options: "
             "{title: 'Save Diagram As', defaultPath: 'diagram.kiv', filters: [{name: 'KIV Strovo', extensions: "
             "['kiv']}, {name: 'BPMN', extensions: ['bpmn']}]}}).then((v) => { window.__answer = v; });");
  const auto choosers = [] { return toplevels_of_type(GTK_TYPE_FILE_CHOOSER_DIALOG); };
  SCENARIO_CHECK(run_until([&] { return choosers().size() == 1; }));
  // The chooser is taken by index next, which needs exactly one to be open.
  if (choosers().size() != 1) return;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(choosers()[0]);
  SCENARIO_CHECK(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
  SCENARIO_CHECK_EQ(std::string(gtk_window_get_title(GTK_WINDOW(chooser))), std::string("Save Diagram As"));
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  SCENARIO_CHECK_EQ(std::string(name), std::string("diagram.kiv"));
  g_free(name);
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  SCENARIO_CHECK_EQ(g_slist_length(filters), 2u);
  g_slist_free(filters);
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  // The chooser takes a folder in its own time; a name given before that
  // belongs to the folder it showed, and an accept meanwhile may never answer.
  SCENARIO_CHECK(run_until([&] {
    gchar* current = gtk_file_chooser_get_current_folder(chooser);
    const bool shown = current != nullptr && folder == current;
    g_free(current);
    return shown;
  }));
  // The default name was diagram.kiv; setting another shows that the page receives the path
  // finally chosen and not the one it proposed.
  gtk_file_chooser_set_current_name(chooser, "picked.kiv");
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  // Waits for any answer, so that a wrong path or a failure is compared and shown by the next
  // check.
  run_until([&] { return eval(main, "return window.__answer;") != "\"pending\""; });
  SCENARIO_CHECK_EQ(eval(main, "return window.__answer;"), "\"" + picked + "\"");
  SCENARIO_CHECK_EQ(eval(main, write), std::string("null"));
}

}  // namespace kiv::platform
