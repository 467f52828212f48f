// kiv-test-clipboard read | own TEXT: the desktop's clipboard as another
// program sees it. "read" prints the text that the clipboard's owner gives
// (exit status 3 when it gives none); "own" takes the clipboard with TEXT,
// prints "owned" once it holds it and serves it until another program takes
// the clipboard or this one is ended. Uses $DISPLAY.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

namespace {

void give_text(GtkClipboard*, GtkSelectionData* selection, guint, gpointer text) {
  gtk_selection_data_set_text(selection, static_cast<const gchar*>(text), -1);
}

// Called when another program takes the clipboard.
void lost(GtkClipboard*, gpointer) { gtk_main_quit(); }

}  // namespace

int main(int argc, char** argv) {
  const bool read = argc == 2 && std::strcmp(argv[1], "read") == 0;
  const bool own = argc == 3 && std::strcmp(argv[1], "own") == 0;
  if (!read && !own) {
    std::fprintf(stderr, "usage: %s read | own TEXT\n", argv[0]);
    return 2;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (read) {
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    if (!text) return 3;
    std::fputs(text, stdout);
    g_free(text);
    return 0;
  }
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  const gboolean taken =
      gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(count), give_text, lost, argv[2]);
  gtk_target_table_free(targets, count);
  gtk_target_list_unref(list);
  if (!taken) {
    std::fprintf(stderr, "cannot take the clipboard\n");
    return 2;
  }
  // The X server has the new owner once a round trip has passed.
  gdk_display_sync(gdk_display_get_default());
  std::puts("owned");
  std::fflush(stdout);
  gtk_main();
  return 0;
}
