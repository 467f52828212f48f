#pragma once
// One window: a GtkWindow holding one webview that shows the program's page.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "config/app_context.hpp"
#include "platform/gobject_ptr.hpp"
#include "platform/web_context.hpp"

namespace kiv::platform {

struct WindowCallbacks {
  std::function<void(const std::string& label)> focused;
  // Answers whether the window may close now.
  std::function<bool(const std::string& label)> closeRequested;
  std::function<void(const std::string& label)> geometryChanged;
  std::function<void(const std::string& label)> destroyed;
};

class ShellWindow {
 public:
  ShellWindow(const WebContext& web, const config::WindowSpec& spec,
              const config::IconImage* icon, WindowCallbacks callbacks);
  ~ShellWindow();
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* gtk_window() const { return window_.get(); }
  WebKitWebView* webview() const { return webview_.get(); }
  bool destroyed() const { return destroyed_; }

  void load(const std::string& url);
  void show();
  // Closes the window without asking anyone.
  void destroy();

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer self);

  std::string label_;
  WindowCallbacks callbacks_;
  // Our own references keep both objects valid until this owner goes, even
  // after GTK destroyed the window.
  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitWebView> webview_;
  GObjectPtr<GdkPixbuf> icon_;
  bool destroyed_ = false;
};

}  // namespace kiv::platform
