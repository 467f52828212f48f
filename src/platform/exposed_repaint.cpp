#include "platform/exposed_repaint.hpp"

namespace kiv::platform {

ExposedRepaint::ExposedRepaint(GtkWidget* view)
    : view_(view), handler_(g_signal_connect(view, "draw", G_CALLBACK(on_draw), this)) {}

ExposedRepaint::~ExposedRepaint() {
  // A view that GTK destroyed has dropped every handler already: the window
  // goes before its owner does when it is closed.
  if (handler_ && g_signal_handler_is_connected(view_, handler_))
    g_signal_handler_disconnect(view_, handler_);
}

gboolean ExposedRepaint::on_draw(GtkWidget* view, cairo_t* cr, gpointer) {
  GdkRectangle clip;
  if (gdk_cairo_get_clip_rectangle(cr, &clip)) {
    const int width = gtk_widget_get_allocated_width(view);
    const int height = gtk_widget_get_allocated_height(view);
    const bool whole = clip.x <= 0 && clip.y <= 0 && clip.x + clip.width >= width &&
                       clip.y + clip.height >= height;
    if (!whole) gtk_widget_queue_draw(view);
  }
  return FALSE;  // the view draws itself as ever
}

}  // namespace kiv::platform
