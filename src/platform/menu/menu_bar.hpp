#pragma once
// A window's GtkMenuBar made from the application's menu model.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform_core/menu/menu_model.hpp"

namespace kiv::platform {

using MenuActivation = std::function<void(const std::string& id)>;
// What a chosen editing item (Cut, Copy, Paste, Select All) does.
using EditingActivation = std::function<void(PredefinedItem kind)>;

// Command items call `activate` with their id when chosen (mouse, keyboard
// or accelerator); their accelerators go into `accelerators`. Predefined
// items never call it: on Linux the menu shows About and the editing items
// (with their keys written beside them, not bound) and leaves the others
// out; a chosen editing item calls `editing`.
GtkWidget* build_menu_bar(const MenuModel& model, GtkAccelGroup* accelerators, MenuActivation activate,
                          EditingActivation editing = {});

// The webview's editing command for an editing item, or null for any other item.
const char* editing_command(PredefinedItem kind);

// A label whose "&" marks the mnemonic, in GTK's form ("_"), other
// underscores kept as they are.
std::string mnemonic_label(const std::string& label);

}  // namespace kiv::platform
