/*
 * Carries window geometry between GTK and the records that the codec turns into text. The
 * constructor loads the records, apply reads them for a new window, capture updates them from a
 * live one, and save writes them out. Captured changes stay in memory until save is called.
 */
#include "platform/window_state.hpp"

#include <glib/gstdio.h>

#include "base/gobject_ptr.hpp"

namespace kiv::platform {
namespace {

std::vector<ScreenRect> monitor_rects() {
  std::vector<ScreenRect> out;
  GdkDisplay* display = gdk_display_get_default();
  // With no display the list is empty, so no record counts as restorable and apply changes
  // nothing.
  if (!display) return out;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle g;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &g);
    out.push_back({g.x, g.y, g.width, g.height});
  }
  return out;
}

}  // namespace

WindowStateService::WindowStateService(std::string filePath)
    : path_(std::move(filePath)), records_(read_window_state_file(path_)) {}

std::string WindowStateService::default_path(const std::string& identifier) {
  GCharPtr path(g_build_filename(g_get_user_config_dir(), identifier.c_str(), ".window-state.json",
                                 nullptr));
  return path.get();
}

void WindowStateService::apply(GtkWindow* window, const std::string& label, WindowSize minimum) const {
  const auto it = records_.find(label);
  if (it == records_.end()) return;
  const WindowStateRecord& r = it->second;
  const std::vector<ScreenRect> monitors = monitor_rects();
  if (!restorable(r, monitors)) return;
  const WindowSize size = fitted_size(r, monitors, minimum);
  // The default size counts only until the window is first shown, so apply belongs before that.
  gtk_window_set_default_size(window, size.width, size.height);
  gtk_window_move(window, r.x, r.y);
  gtk_window_set_decorated(window, r.decorated);
  // Comes after size and position, so that leaving the maximised state has the recorded geometry
  // to return to.
  if (r.maximized) gtk_window_maximize(window);
  if (r.fullscreen) gtk_window_fullscreen(window);
}

void WindowStateService::capture(GtkWindow* window, const std::string& label) {
  WindowStateRecord& r = records_[label];
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // A window not yet realised has no GdkWindow and counts as not full-screen.
  const GdkWindowState flags = gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
  r.maximized = gtk_window_is_maximized(window);
  r.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  r.decorated = gtk_window_get_decorated(window);
  // A window captured while hidden is skipped by apply next time.
  r.visible = gtk_widget_get_visible(GTK_WIDGET(window));
  // A maximised or full-screen window keeps the geometry it returns to.
  if (r.maximized || r.fullscreen) return;
  int width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(window, &width, &height);
  gtk_window_get_position(window, &x, &y);
  // The old position is saved before it is overwritten: with x at 100 and the window now at 140,
  // prev_x becomes 100 and x 140.
  r.prev_x = r.x;
  r.prev_y = r.y;
  // Clamped first, because a negative value would turn into a huge unsigned one.
  r.width = static_cast<std::uint32_t>(std::max(width, 0));
  r.height = static_cast<std::uint32_t>(std::max(height, 0));
  r.x = x;
  r.y = y;
}

Status WindowStateService::save() const {
  GCharPtr dir(g_path_get_dirname(path_.c_str()));
  if (g_mkdir_with_parents(dir.get(), 0700) != 0) {
    return Error{"cannot create " + std::string(dir.get())};
  }
  const std::string text = serialize_window_state(records_);
  GErrorOut error;
  // Written to a temporary file and renamed over the old one.
  if (!g_file_set_contents(path_.c_str(), text.data(), static_cast<gssize>(text.size()),
                           error.out())) {
    return Error{error.message()};
  }
  return Status::ok();
}

}  // namespace kiv::platform
