/*
 * Builds a GTK menu bar from a menu model and connects its items to two handlers, one for commands
 * and one for editing. build_menu_bar walks the submenus and leaves each entry to command_item,
 * predefined_item or a plain separator. The handlers are shared by the items through shared
 * pointers, and each connected item owns a small record that GTK deletes with its signal
 * connection. Command keys are bound through the accelerator group, which works only once the
 * caller has attached that group to the window.
 */
#include "platform/menu/menu_bar.hpp"

#include <memory>

#include <webkit2/webkit2.h>

#include "platform_core/menu/accelerator.hpp"

namespace kiv::platform {
namespace {

// Handed to the signal as its user data. It shares the handler, so the handler lives as long as an
// item can still call it.
struct ItemAction {
  std::string id;
  std::shared_ptr<MenuActivation> activate;
};

void on_activate(GtkMenuItem*, gpointer data) {
  const auto* action = static_cast<ItemAction*>(data);
  // A copy: the handler may replace the menu, and this item with it.
  const ItemAction keep = *action;
  (*keep.activate)(keep.id);
}

// Fills both outputs even when it answers false, so callers use them only on true. Only Control
// and Shift are carried over: Control with "s" gives the keyval of "s" and GDK_CONTROL_MASK alone.
// The cast through unsigned char keeps a byte above 127 from turning into a huge code point.
bool to_gtk(const Accelerator& accel, guint& key, GdkModifierType& mods) {
  key = gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(accel.key)));
  mods = static_cast<GdkModifierType>((accel.control ? GDK_CONTROL_MASK : 0) | (accel.shift ? GDK_SHIFT_MASK : 0));
  return key != 0 && gtk_accelerator_valid(key, mods);
}

GtkWidget* command_item(const MenuCommand& command, GtkAccelGroup* accelerators,
                        const std::shared_ptr<MenuActivation>& activate) {
  GtkWidget* item = gtk_menu_item_new_with_label(command.label.c_str());
  gtk_widget_set_sensitive(item, command.enabled);
  guint key = 0;
  GdkModifierType mods{};
  // An accelerator that does not parse or that GTK rejects is left out; the item still appears and
  // can be chosen by mouse.
  if (command.accelerator) {
    if (auto accel = parse_accelerator(*command.accelerator); accel && to_gtk(*accel, key, mods)) {
      gtk_widget_add_accelerator(item, "activate", accelerators, key, mods, GTK_ACCEL_VISIBLE);
    }
  }
  // A click and the bound key both raise "activate", so this one connection serves both. The
  // record is deleted when the connection goes, at the latest with the item.
  g_signal_connect_data(item, "activate", G_CALLBACK(on_activate), new ItemAction{command.id, activate},
                        [](gpointer data, GClosure*) { delete static_cast<ItemAction*>(data); },
                        GConnectFlags{});
  return item;
}

struct EditingItem {
  PredefinedItem kind;
  std::shared_ptr<EditingActivation> editing;
};

// Answers null for a kind that Linux does not show, and the caller then adds nothing. The model's
// own label wins over the default one.
GtkWidget* predefined_item(const MenuPredefined& predefined,
                           const std::shared_ptr<EditingActivation>& editing) {
  if (!shown_on_linux(predefined.kind)) return nullptr;
  const std::string label = predefined.label.value_or(default_label(predefined.kind));
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(mnemonic_label(label).c_str());
  if (auto shown = display_accelerator(predefined.kind)) {
    // Written beside the label only: binding these keys in the window would
    // take them from the page's own text fields.
    guint key = 0;
    GdkModifierType mods{};
    if (auto accel = parse_accelerator(*shown); accel && to_gtk(*accel, key, mods)) {
      // The key is set on the label alone and does not enter an accelerator group, so it is drawn
      // but not caught.
      if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(item)); GTK_IS_ACCEL_LABEL(child)) {
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(child), key, mods);
      }
    }
  }
  // With an empty editing handler these items still appear, but choosing one does nothing. Kinds
  // without an editing command get no connection either.
  if (editing_command(predefined.kind) && *editing) {
    g_signal_connect_data(
        item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
          const auto* chosen = static_cast<EditingItem*>(data);
          (*chosen->editing)(chosen->kind);
        }),
        new EditingItem{predefined.kind, editing},
        [](gpointer data, GClosure*) { delete static_cast<EditingItem*>(data); }, GConnectFlags{});
  }
  return item;
}

}  // namespace

// Also decides which predefined items get a handler above: a new editing kind without a case here
// would be shown but stay inert.
const char* editing_command(PredefinedItem kind) {
  switch (kind) {
    case PredefinedItem::Cut: return WEBKIT_EDITING_COMMAND_CUT;
    case PredefinedItem::Copy: return WEBKIT_EDITING_COMMAND_COPY;
    case PredefinedItem::Paste: return WEBKIT_EDITING_COMMAND_PASTE;
    case PredefinedItem::SelectAll: return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default: return nullptr;
  }
}

// "Select &All" becomes "Select _All", while "a_b" becomes "a__b", which GTK draws with one plain
// underscore.
std::string mnemonic_label(const std::string& label) {
  std::string out;
  for (const char c : label) {
    if (c == '&') {
      out += '_';
    } else if (c == '_') {
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

GtkWidget* build_menu_bar(const MenuModel& model, GtkAccelGroup* accelerators, MenuActivation activate,
                          EditingActivation editing) {
  // Moved to the heap because the items call the handlers long after this function has returned.
  auto shared = std::make_shared<MenuActivation>(std::move(activate));
  auto sharedEditing = std::make_shared<EditingActivation>(std::move(editing));
  GtkWidget* bar = gtk_menu_bar_new();
  for (const Submenu& submenu : model.submenus) {
    GtkWidget* title = gtk_menu_item_new_with_label(submenu.title.c_str());
    gtk_widget_set_sensitive(title, submenu.enabled);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), accelerators);
    for (const MenuEntry& entry : submenu.entries) {
      GtkWidget* item = nullptr;
      if (const auto* command = std::get_if<MenuCommand>(&entry)) {
        item = command_item(*command, accelerators, shared);
      } else if (const auto* predefined = std::get_if<MenuPredefined>(&entry)) {
        item = predefined_item(*predefined, sharedEditing);
      } else {
        // Whatever is neither a command nor a predefined item becomes a separator, so a new kind
        // of entry needs its own branch before this one.
        item = gtk_separator_menu_item_new();
      }
      if (item) gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), title);
  }
  // The bar comes back with a floating reference, which the container it is put into takes over.
  // Nothing here shows the widgets; that is left to the caller.
  return bar;
}

}  // namespace kiv::platform
