#include "platform/shell_window.hpp"

#include <cmath>

#include "platform/asset_scheme.hpp"

namespace kiv::platform {
namespace {

int pixels(double v) { return static_cast<int>(std::lround(v)); }

// Only the program's own pages may load at the top level: a dropped file or
// a followed link must never replace the page that talks to the shell.
bool allowed_navigation(const char* uri) {
  if (!uri) return false;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  const bool ours = scheme && std::string_view(scheme) == kAppScheme && host &&
                    std::string_view(host) == kAppHost;
  g_uri_unref(parsed);
  return ours;
}

}  // namespace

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
      hints.max_width = pixels(spec.maxWidth.value_or(G_MAXSHORT));
      hints.max_height = pixels(spec.maxHeight.value_or(G_MAXSHORT));
      mask |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
  }
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_decorated(window, spec.decorations);
  if (spec.x && spec.y) gtk_window_move(window, pixels(*spec.x), pixels(*spec.y));
  if (spec.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (spec.maximized) gtk_window_maximize(window);
  if (spec.fullscreen) gtk_window_fullscreen(window);

  if (icon) {
    const auto rgba = icon->pixels();
    icon_ = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
        rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon->width),
        static_cast<int>(icon->height), static_cast<int>(icon->width * 4), nullptr, nullptr));
    gtk_window_set_icon(window, icon_.get());
  }

  webview_ = GObjectPtr<WebKitWebView>::retain(web.new_webview());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(webview_.get()));

  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), this);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_configure), this);
  g_signal_connect(webview_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(webview_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
}

ShellWindow::~ShellWindow() {
  g_signal_handlers_disconnect_by_data(webview_.get(), this);
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void ShellWindow::load(const std::string& url) {
  webkit_web_view_load_uri(webview_.get(), url.c_str());
}

void ShellWindow::show() { gtk_widget_show_all(GTK_WIDGET(window_.get())); }

void ShellWindow::destroy() {
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

gboolean ShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<ShellWindow*>(data);
  const bool mayClose = !self->callbacks_.closeRequested || self->callbacks_.closeRequested(self->label_);
  return mayClose ? FALSE : TRUE;  // TRUE keeps the window
}

void ShellWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<ShellWindow*>(data);
  if (self->destroyed_) return;
  self->destroyed_ = true;
  if (self->callbacks_.destroyed) self->callbacks_.destroyed(self->label_);
}

gboolean ShellWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<ShellWindow*>(data);
  if (self->callbacks_.focused) self->callbacks_.focused(self->label_);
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
  g_debug("window %s loaded %s", self->label_.c_str(), webkit_web_view_get_uri(view));
}

gboolean ShellWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (!allowed_navigation(webkit_uri_request_get_uri(request))) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace kiv::platform
