#pragma once
// A native application menu as data: submenus of command items, separators
// and predefined items. The shell turns one model into a menu bar on every
// window.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kiv::platform {

struct MenuCommand {
  std::string id;
  std::string label;  // shown as it stands
  bool enabled = true;
  std::optional<std::string> accelerator;  // "CmdOrCtrl+Shift+S"; unreadable: none
  bool operator==(const MenuCommand&) const = default;
};

enum class PredefinedItem {
  About, Services, Hide, HideOthers, ShowAll, Quit, Undo, Redo, Cut, Copy, Paste, SelectAll
};

struct MenuPredefined {
  PredefinedItem kind;
  std::optional<std::string> label;  // none: the item's default label
  bool operator==(const MenuPredefined&) const = default;
};

struct MenuSeparator {
  bool operator==(const MenuSeparator&) const = default;
};

using MenuEntry = std::variant<MenuCommand, MenuSeparator, MenuPredefined>;

struct Submenu {
  std::string title;
  bool enabled = true;
  std::vector<MenuEntry> entries;
  bool operator==(const Submenu&) const = default;
};

struct MenuModel {
  std::vector<Submenu> submenus;
  bool operator==(const MenuModel&) const = default;
};

// A predefined item's default label; "&" marks the mnemonic letter.
std::string default_label(PredefinedItem kind);

// Whether the Linux menu shows the predefined item (Services, Hide, Hide
// Others, Show All, Quit, Undo and Redo have no place there).
bool shown_on_linux(PredefinedItem kind);

// The key a predefined editing item shows beside its label (display only),
// as accelerator text; none for the others.
std::optional<std::string> display_accelerator(PredefinedItem kind);

}  // namespace kiv::platform

#include "base/result.hpp"

namespace kiv::platform {

// The menu service's operations for making a menu. Each may fail; a failure
// ends the build. Tests replace single operations to see that happen.
class MenuFactory {
 public:
  virtual ~MenuFactory() = default;
  // An accelerator text that cannot be read leaves the item without one.
  virtual Result<MenuEntry> command_item(std::string id, std::string label, bool enabled,
                                         std::optional<std::string> accelerator);
  virtual Result<MenuEntry> predefined_item(PredefinedItem kind, std::optional<std::string> label);
  virtual Result<MenuEntry> separator();
  virtual Result<Submenu> submenu(std::string title, bool enabled, std::vector<MenuEntry> entries);
  // Fails when two command items share an id.
  virtual Result<MenuModel> menu(std::vector<Submenu> submenus);
};

}  // namespace kiv::platform
