/*
 * Turns constant tables of entries into the menu bar's submenus, and later carries a chosen
 * command to a window. build_menu feeds each table through make_submenu and stops at the first
 * error; handle_menu_event picks a target window, then either asks it to close or emits the event
 * that menu_event_name finds in kRoutes. The ids join the two halves: a command whose id is
 * neither in kRoutes nor equal to kCloseId is shown but does nothing when chosen.
 */
#include "lib/menu.hpp"

#include <array>
#include <utility>

#include "states/managed_state.hpp"

namespace kiv::lib {
namespace {

using platform::MenuEntry;
using platform::MenuFactory;
using platform::PredefinedItem;
using platform::Submenu;

// One entry of a submenu as written in the tables below.
struct EntrySpec {
  // The kind decides which fields make_submenu reads: id, label and accelerator for Command,
  // predefined and label for Predefined, none for Separator. The defaults of the other fields are
  // never looked at, such as About in a command.
  enum class Kind { Command, Separator, Predefined } kind;
  const char* id = nullptr;
  const char* label = nullptr;
  const char* accelerator = nullptr;
  PredefinedItem predefined = PredefinedItem::About;
};

constexpr EntrySpec command(const char* id, const char* label, const char* accelerator = nullptr) {
  return {EntrySpec::Kind::Command, id, label, accelerator};
}
constexpr EntrySpec separator() { return {EntrySpec::Kind::Separator}; }
constexpr EntrySpec predefined(PredefinedItem kind, const char* label = nullptr) {
  return {EntrySpec::Kind::Predefined, nullptr, label, nullptr, kind};
}

const EntrySpec kApplication[] = {
    predefined(PredefinedItem::About, "KIV Strovo"),
    separator(),
    command("app-check-updates", "Check for Updates\u2026"),
    separator(),
    predefined(PredefinedItem::Services),
    separator(),
    predefined(PredefinedItem::Hide),
    predefined(PredefinedItem::HideOthers),
    predefined(PredefinedItem::ShowAll),
    separator(),
    predefined(PredefinedItem::Quit, "Quit KIV Strovo"),
};

const EntrySpec kFile[] = {
    command("file-new", "New", "CmdOrCtrl+N"),
    command("file-open", "Open\u2026", "CmdOrCtrl+O"),
    separator(),
    command("file-save", "Save", "CmdOrCtrl+S"),
    command("file-save-as", "Save As\u2026", "CmdOrCtrl+Shift+S"),
    separator(),
    command("file-close", "Close Window", "CmdOrCtrl+W"),
};

const EntrySpec kEdit[] = {
    predefined(PredefinedItem::Undo),      predefined(PredefinedItem::Redo),
    separator(),                           predefined(PredefinedItem::Cut),
    predefined(PredefinedItem::Copy),      predefined(PredefinedItem::Paste),
    predefined(PredefinedItem::SelectAll),
};

const EntrySpec kView[] = {
    // Declared as "CmdOrCtrl+Plus", which no accelerator syntax reads; Zoom In
    // takes Control with "=" instead (and not "+", which stays the page's).
    command("view-zoom-in", "Zoom In", "CmdOrCtrl+="),
    command("view-zoom-out", "Zoom Out", "CmdOrCtrl+-"),
    command("view-fit", "Fit to Screen", "CmdOrCtrl+0"),
    separator(),
    command("view-toggle-panel", "Toggle Panel", "CmdOrCtrl+\\"),
};

// Taking the table by reference to array lets the compiler deduce N, so a row can be added to a
// table without a count to keep in step. Entries keep the order of the table.
template <std::size_t N>
Result<Submenu> make_submenu(MenuFactory& factory, const char* title, const EntrySpec (&specs)[N]) {
  std::vector<MenuEntry> entries;
  for (const EntrySpec& spec : specs) {
    // Only a starting value: each of the three kinds assigns over it. A new kind without a case
    // here would leave this error in place and end the build at the check below.
    Result<MenuEntry> entry = Error{""};
    switch (spec.kind) {
      case EntrySpec::Kind::Command:
        // A null accelerator has to become nullopt before the call, because building a std::string
        // from a null pointer is undefined. The label of a predefined item is treated the same
        // way.
        entry = factory.command_item(spec.id, spec.label, true,
                                     spec.accelerator ? std::optional<std::string>(spec.accelerator) : std::nullopt);
        break;
      case EntrySpec::Kind::Separator: entry = factory.separator(); break;
      case EntrySpec::Kind::Predefined:
        entry = factory.predefined_item(spec.predefined,
                                        spec.label ? std::optional<std::string>(spec.label) : std::nullopt);
        break;
    }
    if (!entry) return Error{entry.error()};
    entries.push_back(std::move(entry.value()));
  }
  return factory.submenu(title, true, std::move(entries));
}

struct Route {
  const char* id;
  const char* event;
};

// Events are listed rather than derived from the ids, since the two differ: "view-fit" sends
// "menu:fit" and "app-check-updates" sends "menu:check-for-updates". The size must match the rows:
// a larger one would add rows with null ids, which menu_event_name must not compare.
constexpr std::array<Route, 9> kRoutes = {{
    {"file-new", "menu:file-new"},
    {"file-open", "menu:file-open"},
    {"file-save", "menu:file-save"},
    {"file-save-as", "menu:file-save-as"},
    {"view-zoom-in", "menu:zoom-in"},
    {"view-zoom-out", "menu:zoom-out"},
    {"view-fit", "menu:fit"},
    {"view-toggle-panel", "menu:toggle-panel"},
    {"app-check-updates", "menu:check-for-updates"},
}};

// Kept out of kRoutes, so menu_event_name answers none for it; handle_menu_event has to test for
// it separately.
constexpr const char* kCloseId = "file-close";

}  // namespace

Result<platform::MenuModel> build_menu(MenuFactory& factory) {
  std::vector<Submenu> submenus;
  // The unary plus turns each lambda into a plain function pointer. Without it the four would have
  // four different types and the braced list could not be deduced. The list order is the order of
  // the submenus.
  for (auto make : {+[](MenuFactory& f) { return make_submenu(f, "KIV Strovo", kApplication); },
                    +[](MenuFactory& f) { return make_submenu(f, "File", kFile); },
                    +[](MenuFactory& f) { return make_submenu(f, "Edit", kEdit); },
                    +[](MenuFactory& f) { return make_submenu(f, "View", kView); }}) {
    auto made = make(factory);
    if (!made) return Error{made.error()};
    submenus.push_back(std::move(made.value()));
  }
  return factory.menu(std::move(submenus));
}

std::optional<std::string> menu_event_name(const std::string& id) {
  for (const Route& route : kRoutes) {
    if (id == route.id) return std::string(route.event);
  }
  return std::nullopt;
}

void handle_menu_event(platform::AppCore& app, platform::OpenWindows& windows, platform::PageEvents& pages,
                       const std::string& id) {
  // The target first, whatever the id: the label is copied out of the lock
  // before any window is looked at.
  std::string target = app.state().get<states::LastFocused>()->copy();
  // The remembered window may have closed since it had focus, so the label is checked before use.
  // With "main" gone as well, the command is dropped, even if other windows are open.
  if (!windows.has_window(target)) {
    target = "main";
    if (!windows.has_window(target)) return;
  }
  if (id == kCloseId) {
    (void)windows.request_close(target);
    return;
  }
  if (auto event = menu_event_name(id)) pages.emit_to(target, *event, "");
}

}  // namespace kiv::lib
