#pragma once
// One window: a GtkWindow in a window group of its own, holding the menu bar
// and one webview that shows the program's page, with the page's channel to
// the shell.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "base/result.hpp"
#include "config/app_context.hpp"
#include "platform/exposed_repaint.hpp"
#include "base/gobject_ptr.hpp"
#include "platform/ipc/page_channel.hpp"
#include "platform/shell_responsiveness.hpp"
#include "platform/web_context.hpp"

namespace kiv::platform {

struct WindowCallbacks {
  std::function<void(const std::string& label)> focused;
  // Answers whether the window may close now.
  std::function<bool(const std::string& label)> closeRequested;
  std::function<void(const std::string& label)> geometryChanged;
  std::function<void(const std::string& label)> destroyed;
  // The page's web process ended on its own (a crash, an out-of-memory kill).
  std::function<void(const std::string& label)> pageStopped;
  // The page's calls, and the end of a page (new load or crash).
  ipc::ChannelCallbacks page;
};

struct OuterPosition {
  int x = 0;
  int y = 0;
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
  ipc::PageChannel& channel() const { return *channel_; }
  PageResponsiveness& responsiveness() { return *responsiveness_; }
  bool destroyed() const { return destroyed_; }

  void load(const std::string& url);
  // Loads the address of the first load again (a reload as such is refused
  // by the navigation policy).
  void load_page_again();
  void show();
  // Closes the window without asking anyone.
  void destroy();
  // Raises the close request, as the window manager's close button does.
  void request_close();

  // Puts `menuBar` above the page, replacing an earlier one; its
  // accelerators go into `accelerators`.
  void set_menu_bar(GtkWidget* menuBar, GtkAccelGroup* accelerators);

  // The outer top-left corner in physical pixels; an error where the
  // windowing system does not tell (Wayland).
  Result<OuterPosition> outer_position() const;
  void move_outer(int x, int y);

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer self);

  std::string label_;
  WindowCallbacks callbacks_;
  // Our own references keep these objects valid until this owner goes, even
  // after GTK destroyed the window.
  GObjectPtr<GtkWindow> window_;
  GObjectPtr<GtkWindowGroup> group_;
  GObjectPtr<GtkWidget> layout_;
  GObjectPtr<WebKitWebView> webview_;
  GObjectPtr<GdkPixbuf> icon_;
  GtkWidget* menuBar_ = nullptr;
  GtkAccelGroup* accelerators_ = nullptr;
  std::unique_ptr<ipc::PageChannel> channel_;
  std::unique_ptr<ExposedRepaint> exposedRepaint_;
  std::unique_ptr<PageResponsiveness> responsiveness_;
  std::string pageUrl_;
  bool destroyed_ = false;
};

}  // namespace kiv::platform
