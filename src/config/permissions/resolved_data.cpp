// The literal resolved command table and global scopes. They are data of their
// own, decided for this program, and are not derived from the manifests.

#include <array>
#include <span>

#include "config/permissions/manifests.hpp"
#include "config/permissions/resolved_acl.hpp"

namespace kiv::config {

namespace {

using Names = std::span<const std::string_view>;

// The sizes in these arrays must change together with the names. Too many names fail to compile,
// but too few leave empty views at the end, and each would become a grant under a key such as
// "plugin:app|". A command that is not listed gets no entry in allowedCommands.
constexpr std::array<std::string_view, 7> kApp = {
    "bundle_type", "identifier", "name", "register_listener", "remove_listener",
    kShellVersionCommand, "version"};
constexpr std::array<std::string_view, 1> kDeepLink = {"get_current"};
constexpr std::array<std::string_view, 4> kDialog = {"ask", "message", "open", "save"};
constexpr std::array<std::string_view, 4> kEvent = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::array<std::string_view, 2> kFs = {"read_text_file", "write_text_file"};
constexpr std::array<std::string_view, 5> kImage = {"from_bytes", "from_path", "new", "rgba",
                                                    "size"};
constexpr std::array<std::string_view, 22> kMenu = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
    "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
    "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
    "set_checked", "set_enabled", "set_icon", "set_text", "text"};
constexpr std::array<std::string_view, 2> kOpener = {"open_url", "reveal_item_in_dir"};
constexpr std::array<std::string_view, 8> kPath = {"basename", "dirname", "extname",
                                                   "is_absolute", "join", "normalize",
                                                   "resolve", "resolve_directory"};
constexpr std::array<std::string_view, 1> kProcess = {"restart"};
constexpr std::array<std::string_view, 1> kResources = {"close"};
// "new" also stands in the image and menu lists, and "set_icon" in the menu list. They do not
// collide, because command_key puts the plug-in name into the key.
constexpr std::array<std::string_view, 11> kTray = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
    "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
    "set_visible"};
constexpr std::array<std::string_view, 4> kUpdater = {"check", "download", "download_and_install",
                                                      "install"};
constexpr std::array<std::string_view, 4> kWebview = {"get_all_webviews",
                                                      "internal_toggle_devtools",
                                                      "webview_position", "webview_size"};
constexpr std::array<std::string_view, 3> kWindowState = {"filename", "restore_state",
                                                          "save_window_state"};
constexpr std::array<std::string_view, 29> kWindow = {
    "available_monitors", "close", "current_monitor", "cursor_position", "destroy",
    "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
    "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
    "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
    "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
    "primary_monitor", "scale_factor", "set_title", "theme", "title"};

constexpr std::string_view kMainWindow = "main";
// A wildcard pattern, while "main" above is a plain label; a window label that fits neither is not
// covered by the rows that use this pair.
constexpr std::string_view kFurtherWindows = "window-*";
// The window-state rows name their second pattern differently.
constexpr std::string_view kWindowStateFurtherWindows = "w*";

// Holds only views. That works because the names and arrays it refers to have static storage; a
// row must not point at a temporary.
struct PluginRows {
  std::string_view plugin;
  Names commands;
  std::string_view secondWindowPattern;
};

// The order of rows does not affect the result, since the grants land in an ordered map. It
// follows the order of the finished keys: "plugin:window-state|" sorts before "plugin:window|"
// because '-' (0x2D) is below '|' (0x7C).
const std::array<PluginRows, 16> kRows = {{
    {"app", kApp, kFurtherWindows},
    {"deep-link", kDeepLink, kFurtherWindows},
    {"dialog", kDialog, kFurtherWindows},
    {"event", kEvent, kFurtherWindows},
    {"fs", kFs, kFurtherWindows},
    {"image", kImage, kFurtherWindows},
    {"menu", kMenu, kFurtherWindows},
    {"opener", kOpener, kFurtherWindows},
    {"path", kPath, kFurtherWindows},
    {"process", kProcess, kFurtherWindows},
    {"resources", kResources, kFurtherWindows},
    {"tray", kTray, kFurtherWindows},
    {"updater", kUpdater, kFurtherWindows},
    {"webview", kWebview, kFurtherWindows},
    {"window-state", kWindowState, kWindowStateFurtherWindows},
    {"window", kWindow, kFurtherWindows},
}};

// Each folder appears twice, once for the folder itself and once for what lies below it. The four
// variables are the ones that locate() in user_folders.cpp answers; it resolves others to nothing.
constexpr std::array<std::string_view, 8> kFsScope = {
    "$HOME", "$HOME/**", "$DOCUMENT", "$DOCUMENT/**",
    "$DOWNLOAD", "$DOWNLOAD/**", "$DESKTOP", "$DESKTOP/**"};
// These are the only allow patterns for the opener, so UrlScope refuses a URL of another scheme,
// such as a file: URL.
constexpr std::array<std::string_view, 4> kOpenerScope = {"mailto:*", "tel:*", "http://*",
                                                          "https://*"};

// Gives each text a one-entry map of its own and leaves deny empty: the "url" call yields four
// allow items. The key must be the one the reader asks for, since UrlScope treats an item without
// "url" as unreadable.
ScopeGrant single_key_grant(std::string_view key, Names texts) {
  ScopeGrant grant;
  grant.allow.reserve(texts.size());
  for (auto text : texts) grant.allow.push_back(single_entry_item(std::string{key}, std::string{text}));
  return grant;
}

}  // namespace

ResolvedAcl build_resolved_acl() {
  ResolvedAcl acl;
  for (const auto& rows : kRows) {
    for (auto command : rows.commands) {
      // The fields are filled by position: origin, windows, webviews, scopeId. Windows and
      // webviews have the same type, so swapping them would still compile. With no webview
      // patterns, CommandGrant::admits depends on the window label alone, and the missing scopeId
      // ties the grant to no command scope.
      CommandGrant grant{GrantOrigin{GrantOrigin::Local{}},
                         {GlobPattern{std::string{kMainWindow}},
                          GlobPattern{std::string{rows.secondWindowPattern}}},
                         {},
                         std::nullopt};
      // The value store() hands back is dropped, so a command listed twice in a row would replace
      // its first grant without notice. A finished key looks like "plugin:window|set_title".
      store(acl.allowedCommands, command_key(rows.plugin, command),
            std::vector<CommandGrant>{std::move(grant)});
    }
  }
  store(acl.globalScopes, std::string{"fs"}, single_key_grant("path", kFsScope));
  store(acl.globalScopes, std::string{"opener"}, single_key_grant("url", kOpenerScope));
  // Equal to the member's default, but set here so that a changed default would not alter this
  // table.
  acl.checkAppCommands = false;
  return acl;
}

}  // namespace kiv::config
