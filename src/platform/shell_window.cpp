/*
 * Builds one GTK window around a webview and turns their signals into the owner's callbacks, which
 * receive the window's label. A close request passes through the delete handler, which may refuse
 * it, while a direct destroy skips that question; both end in the destroy handler, which sets the
 * flag that the other methods check before touching the window. Navigation, downloads and the
 * context menu are filtered so that the program's page stays in place. The first loaded address is
 * kept so that the page can be loaded again after its web process ended.
 */
#include "platform/shell_window.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>

#include "platform_core/app_uri.hpp"
#include "platform_core/log_text.hpp"

namespace kiv::platform {
namespace {

// Rounds to the nearest integer, halves away from zero: 799.5 becomes 800.
int pixels(double v) { return static_cast<int>(std::lround(v)); }

// How long a page may leave a request for a sign of life unanswered before
// it counts as not responding: far longer than any script of the page runs.
constexpr auto kPageAnswerLimit = std::chrono::seconds(10);

// The address without its fragment; nothing when it is not an address.
std::optional<std::string> document_of(const char* address) {
  if (!address) return std::nullopt;
  // Parsing with the encoded flag leaves percent escapes as they are written, so two addresses are
  // compared by spelling and not by decoded meaning.
  const GUriPtr uri(g_uri_parse(address, G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return std::nullopt;
  const GUriPtr plain(g_uri_build(G_URI_FLAGS_ENCODED, g_uri_get_scheme(uri.get()), g_uri_get_userinfo(uri.get()),
                                  g_uri_get_host(uri.get()), g_uri_get_port(uri.get()), g_uri_get_path(uri.get()),
                                  g_uri_get_query(uri.get()), nullptr));
  return take_string(g_uri_to_string(plain.get()));
}

// Only the program's own page may load, and only by the shell's own request
// or the page's script: a followed link, a dropped file, a reload or a step
// back must never replace the page (and its unsaved diagram), nor hand the
// page's channel to another page. Links within the page (fragments) stay.
bool allowed_navigation(WebKitNavigationType type, const char* target, const char* current) {
  if (!is_app_uri(target)) return false;
  // The shell's own load calls arrive with this type, so load() and load_page_again() pass here as
  // long as the address is the app's.
  if (type == WEBKIT_NAVIGATION_TYPE_OTHER) return true;
  if (type != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) return false;
  const auto now = document_of(current);
  // The test of `now` matters: two addresses that cannot be parsed both give nothing and would
  // otherwise compare equal. With the page at "page#a", a link to "page#b" passes and one to
  // "other#a" does not.
  return now && now == document_of(target);
}

}  // namespace

// The signal handlers get a raw `this`, so the object must stay at one address until the
// destructor disconnects them. They are connected last, when the members they use are already set.
ShellWindow::ShellWindow(const WebContext& web, const config::WindowSpec& spec,
                         const config::IconImage* icon, WindowCallbacks callbacks)
    : label_(spec.label), callbacks_(std::move(callbacks)) {
  window_ = GObjectPtr<GtkWindow>::retain(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  GtkWindow* window = window_.get();
  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_default_size(window, pixels(spec.width), pixels(spec.height));
  if (spec.minWidth || spec.minHeight || spec.maxWidth || spec.maxHeight) {
    GdkGeometry hints{};
    int mask = 0;
    if (spec.minWidth || spec.minHeight) {
      hints.min_width = pixels(spec.minWidth.value_or(0));
      hints.min_height = pixels(spec.minHeight.value_or(0));
      mask |= GDK_HINT_MIN_SIZE;
    }
    if (spec.maxWidth || spec.maxHeight) {
      // A side without a limit gets the largest short, 32767, because the hint covers both sides
      // at once: a maximum width of 800 alone gives 800 by 32767. For the minimum, the missing
      // side is 0 instead.
      hints.max_width = pixels(spec.maxWidth.value_or(G_MAXSHORT));
      hints.max_height = pixels(spec.maxHeight.value_or(G_MAXSHORT));
      mask |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
  }
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_decorated(window, spec.decorations);
  // A position counts only when both coordinates are given; a single one is ignored.
  if (spec.x && spec.y) gtk_window_move(window, pixels(*spec.x), pixels(*spec.y));
  if (spec.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (spec.maximized) gtk_window_maximize(window);
  if (spec.fullscreen) gtk_window_fullscreen(window);

  if (icon) {
    const auto rgba = icon->pixels();
    // The pixbuf borrows the pixel bytes without copying them, and no release function is passed,
    // so the bytes must live as long as the pixbuf. A row is width * 4 bytes: 32 pixels take 128.
    icon_ = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
        rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon->width),
        static_cast<int>(icon->height), static_cast<int>(icon->width * 4), nullptr, nullptr));
    gtk_window_set_icon(window, icon_.get());
  }

  // A group of its own: a modal dialog of this window leaves the others usable.
  group_ = GObjectPtr<GtkWindowGroup>::adopt(gtk_window_group_new());
  gtk_window_group_add_window(group_.get(), window);

  layout_ = GObjectPtr<GtkWidget>::retain(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(window), layout_.get());
  webview_ = GObjectPtr<WebKitWebView>::retain(web.new_webview());
  // Packed from the end and expanding, so that a menu bar added later from the start lands above
  // the page and takes only its own height.
  gtk_box_pack_end(GTK_BOX(layout_.get()), GTK_WIDGET(webview_.get()), TRUE, TRUE, 0);
  channel_ = std::make_unique<ipc::PageChannel>(webview_.get(), label_, callbacks_.page);
  exposedRepaint_ = std::make_unique<ExposedRepaint>(GTK_WIDGET(webview_.get()));
  responsiveness_ = std::make_unique<PageResponsiveness>(webview_.get(), kPageAnswerLimit);

  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), this);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), this);
  // Maximizing, restoring or going fullscreen is reported through the same handler as a move or
  // resize.
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_configure), this);
  g_signal_connect(webview_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(webview_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(webview_.get(), "context-menu", G_CALLBACK(on_context_menu), this);
  g_signal_connect(webview_.get(), "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
}

// The channel goes first, while the webview it was built on still exists. Disconnecting before the
// destroy keeps the destroyed callback from running for an owner that is already deleting this
// object.
ShellWindow::~ShellWindow() {
  channel_.reset();
  g_signal_handlers_disconnect_by_data(webview_.get(), this);
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void ShellWindow::load(const std::string& url) {
  // Only the first address is kept; later loads do not change what load_page_again() returns to.
  if (pageUrl_.empty()) pageUrl_ = url;
  webkit_web_view_load_uri(webview_.get(), url.c_str());
}

void ShellWindow::load_page_again() {
  if (!destroyed_ && !pageUrl_.empty()) webkit_web_view_load_uri(webview_.get(), pageUrl_.c_str());
}

void ShellWindow::show() { gtk_widget_show_all(GTK_WIDGET(window_.get())); }

// Sends no delete-event, so closeRequested is not asked; the destroyed callback still runs,
// through on_destroy. A second call does nothing.
void ShellWindow::destroy() {
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

// Goes through delete-event like the user's close button, so on_delete can still keep the window
// open.
void ShellWindow::request_close() {
  if (!destroyed_) gtk_window_close(window_.get());
}

// Replaces the previous bar and its shortcuts; null for both removes them. The old accelerator
// group is detached from the window before its pointer is overwritten, otherwise its shortcuts
// would stay active beside the new ones.
void ShellWindow::set_menu_bar(GtkWidget* menuBar, GtkAccelGroup* accelerators) {
  if (menuBar_) gtk_widget_destroy(menuBar_);
  if (accelerators_) gtk_window_remove_accel_group(window_.get(), accelerators_);
  menuBar_ = menuBar;
  accelerators_ = accelerators;
  if (accelerators_) gtk_window_add_accel_group(window_.get(), accelerators_);
  if (menuBar_) {
    gtk_box_pack_start(GTK_BOX(layout_.get()), menuBar_, FALSE, FALSE, 0);
    gtk_widget_show_all(menuBar_);
  }
}

Result<OuterPosition> ShellWindow::outer_position() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
  // Wayland does not tell a client where its window is, so an error is returned instead of a
  // position that means nothing. The type is compared by name, which needs no Wayland header.
  if (display && std::string_view(G_OBJECT_TYPE_NAME(display)) == "GdkWaylandDisplay") {
    return Error{"the window position cannot be read on this display"};
  }
  int x = 0, y = 0;
  gtk_window_get_position(window_.get(), &x, &y);
  // GTK counts in logical pixels, the result in device pixels: 150 at scale 2 is reported as 300.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
  return OuterPosition{x * scale, y * scale};
}

// The inverse of outer_position(): device pixels in, logical pixels to GTK. The division drops the
// remainder, so at scale 2 an x of 301 moves to 150 and reads back as 300. The lower bound of 1
// keeps the divisor from being zero.
void ShellWindow::move_outer(int x, int y) {
  const int scale = std::max(gtk_widget_get_scale_factor(GTK_WIDGET(window_.get())), 1);
  gtk_window_move(window_.get(), x / scale, y / scale);
}

gboolean ShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<ShellWindow*>(data);
  // Without a closeRequested callback the window may close. Returning FALSE lets GTK go on to
  // destroy it, which leads to on_destroy.
  const bool mayClose = !self->callbacks_.closeRequested || self->callbacks_.closeRequested(self->label_);
  return mayClose ? FALSE : TRUE;  // TRUE keeps the window
}

void ShellWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<ShellWindow*>(data);
  if (self->destroyed_) return;
  // Set before the callback, so that a destroy() or load_page_again() made from inside it finds
  // the window already gone and does nothing.
  self->destroyed_ = true;
  if (self->callbacks_.destroyed) self->callbacks_.destroyed(self->label_);
}

gboolean ShellWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<ShellWindow*>(data);
  if (self->callbacks_.focused) self->callbacks_.focused(self->label_);
  // FALSE lets GTK go on with its own handling of the event; TRUE would stop it here.
  return FALSE;
}

gboolean ShellWindow::on_configure(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<ShellWindow*>(data);
  if (self->callbacks_.geometryChanged) self->callbacks_.geometryChanged(self->label_);
  return FALSE;
}

void ShellWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* self = static_cast<ShellWindow*>(data);
  // Seen with G_MESSAGES_DEBUG=kiv-strovo; the start-up measurement waits for it.
  const char* uri = webkit_web_view_get_uri(view);
  g_debug("window %s loaded %s", self->label_.c_str(), log_text(uri ? uri : "").c_str());
}

// Reports an unexpected end of the page's process to the owner and loads nothing itself; the owner
// decides whether to call load_page_again(). Every reason that is neither a requested end nor the
// memory limit is logged as a crash.
void ShellWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<ShellWindow*>(data);
  // An end that the program asked for is no surprise.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->destroyed_) return;
  g_warning("the page of window %s stopped (%s)", self->label_.c_str(),
            reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory" : "crashed");
  if (self->callbacks_.pageStopped) self->callbacks_.pageStopped(self->label_);
}

// TRUE means that the decision was made here, FALSE leaves it to the webview's default. Each
// branch that returns TRUE has therefore called ignore first, since a decision claimed but not
// made would leave the request hanging.
gboolean ShellWindow::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // Links for a new browsing context go to the opener through the page's
      // link script; nothing opens a webview window of its own.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
      const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // The address the view shows now is passed as well, because a clicked link is allowed only
      // within the same document.
      if (!allowed_navigation(webkit_navigation_action_get_navigation_type(action), target,
                              webkit_web_view_get_uri(view))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // What the webview cannot show would become a download.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

gboolean ShellWindow::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                      WebKitHitTestResult*, gpointer) {
  // Items that would leave, reload or duplicate the page, or fetch from it.
  static constexpr WebKitContextMenuAction kRemoved[] = {
      WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
      WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
      WEBKIT_CONTEXT_MENU_ACTION_STOP,
      WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
  };
  // The walk uses a copy because removing an item changes the menu's own list. The copy is
  // shallow: the items still belong to the menu, so only the list nodes are freed afterwards.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* node = items; node; node = node->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    if (std::find(std::begin(kRemoved), std::end(kRemoved), action) != std::end(kRemoved)) {
      webkit_context_menu_remove(menu, item);
    }
  }
  g_list_free(items);
  // FALSE shows the menu with whatever items remain; TRUE would suppress it.
  return FALSE;
}

}  // namespace kiv::platform
