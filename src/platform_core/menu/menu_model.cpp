/*
 * Holds the fixed labels, visibility and shown keys of predefined items, and the default factory
 * that assembles a menu from the inside out: entries, then submenus, then the model. Single
 * entries are checked as they are made, but ids can be compared only in the last step, when all
 * submenus are at hand.
 */
#include "platform_core/menu/menu_model.hpp"

namespace kiv::platform {

std::string default_label(PredefinedItem kind) {
  switch (kind) {
    case PredefinedItem::About: return "About";
    case PredefinedItem::Services: return "Services";
    case PredefinedItem::Hide: return "&Hide";
    case PredefinedItem::HideOthers: return "Hide Others";
    case PredefinedItem::ShowAll: return "Show All";
    case PredefinedItem::Quit: return "&Quit";
    case PredefinedItem::Undo: return "Undo";
    case PredefinedItem::Redo: return "Redo";
    case PredefinedItem::Cut: return "Cu&t";
    case PredefinedItem::Copy: return "&Copy";
    case PredefinedItem::Paste: return "&Paste";
    case PredefinedItem::SelectAll: return "Select &All";
  }
  // Every enumerator returns above, so the empty label is left for a value outside the
  // enumeration.
  return {};
}

bool shown_on_linux(PredefinedItem kind) {
  switch (kind) {
    case PredefinedItem::About:
    case PredefinedItem::Cut:
    case PredefinedItem::Copy:
    case PredefinedItem::Paste:
    case PredefinedItem::SelectAll: return true;
    // A newly added enumerator stays hidden until it is listed above.
    default: return false;
  }
}

std::optional<std::string> display_accelerator(PredefinedItem kind) {
  switch (kind) {
    case PredefinedItem::Cut: return "Ctrl+X";
    case PredefinedItem::Copy: return "Ctrl+C";
    case PredefinedItem::Paste: return "Ctrl+V";
    case PredefinedItem::SelectAll: return "Ctrl+A";
    // About lands here as well: it is shown on Linux but has no key.
    default: return std::nullopt;
  }
}

}  // namespace kiv::platform

#include <set>

#include "platform_core/menu/accelerator.hpp"

namespace kiv::platform {

Result<MenuEntry> MenuFactory::command_item(std::string id, std::string label, bool enabled,
                                            std::optional<std::string> accelerator) {
  if (id.empty()) return Error{"a menu item needs an id"};
  // Parsing serves only as a test here: a readable text is stored as given, not in its parsed
  // form.
  if (accelerator && !parse_accelerator(*accelerator)) accelerator.reset();
  return MenuEntry{MenuCommand{std::move(id), std::move(label), enabled, std::move(accelerator)}};
}

Result<MenuEntry> MenuFactory::predefined_item(PredefinedItem kind, std::optional<std::string> label) {
  // A missing label stays missing in the entry, so whoever reads the model has to fall back to
  // default_label.
  return MenuEntry{MenuPredefined{kind, std::move(label)}};
}

Result<MenuEntry> MenuFactory::separator() { return MenuEntry{MenuSeparator{}}; }

Result<Submenu> MenuFactory::submenu(std::string title, bool enabled, std::vector<MenuEntry> entries) {
  return Submenu{std::move(title), enabled, std::move(entries)};
}

Result<MenuModel> MenuFactory::menu(std::vector<Submenu> submenus) {
  // One set spans all submenus, so the same id in two different submenus is a clash too.
  std::set<std::string, std::less<>> ids;
  for (const Submenu& submenu : submenus) {
    for (const MenuEntry& entry : submenu.entries) {
      // Null for separators and predefined items, which carry no id and so may repeat freely.
      const auto* item = std::get_if<MenuCommand>(&entry);
      // insert reports false for an id already present: with "open", "save", "open" the third
      // entry ends the build.
      if (item && !ids.insert(item->id).second) return Error{"duplicate menu item id " + item->id};
    }
  }
  return MenuModel{std::move(submenus)};
}

}  // namespace kiv::platform
