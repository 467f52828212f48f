#pragma once
// Repaints the whole webview when the windowing system asks for part of it.
//
// With the engine's accelerated compositing and no compositing manager, an
// area of the webview that a menu, a tooltip or another program's popup
// uncovered is drawn with the window's background instead of the page: the
// engine paints its last frame only when the whole view is drawn. The page's
// own frames always draw the whole view, so a partial draw is an exposure;
// it is followed at once by a full one.

#include <gtk/gtk.h>

namespace kiv::platform {

class ExposedRepaint {
 public:
  explicit ExposedRepaint(GtkWidget* view);
  ~ExposedRepaint();
  ExposedRepaint(const ExposedRepaint&) = delete;
  ExposedRepaint& operator=(const ExposedRepaint&) = delete;

 private:
  static gboolean on_draw(GtkWidget* view, cairo_t* cr, gpointer self);

  GtkWidget* view_;
  gulong handler_ = 0;
};

}  // namespace kiv::platform
