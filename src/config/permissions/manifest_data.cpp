// The literal content of the permission manifests. Most permissions follow
// the naming rule ("allow-"/"deny-" + command with hyphens), so the tables
// list commands and let the builder name their permissions; everything that
// departs from the rule is written out as it stands.

#include <array>
#include <span>

#include "config/permissions/manifests.hpp"

namespace kiv::config {
namespace {

using Names = std::span<const std::string_view>;

// ---- manifests that follow the naming rule without exception --------------

constexpr std::array<std::string_view, 9> kCoreDefault = {
    "core:path:default",    "core:event:default",     "core:window:default",
    "core:webview:default", "core:app:default",       "core:image:default",
    "core:resources:default", "core:menu:default",    "core:tray:default"};

// Each command yields an allow and a deny permission, "set_app_theme" becoming
// "allow-set-app-theme" and "deny-set-app-theme". The array size is written by hand: one too small
// fails to compile, one too large pads the table with empty names, which would be turned into
// permissions too. The default set below names seven of the fourteen commands; the rest, such as
// app_hide or remove_data_store, need a grant of their own.
constexpr std::array<std::string_view, 14> kAppCommands = {
    "app_hide",          "app_show",          "bundle_type",       "default_window_icon",
    "fetch_data_store_identifiers", "identifier", "name",          "register_listener",
    "remove_data_store", "remove_listener",   "set_app_theme",     "set_dock_visibility",
    kShellVersionCommand, "version"};
// The third member is the shell-version query's allow permission.
constexpr std::array<std::string_view, 7> kAppDefault = {
    "allow-version",     "allow-name",        "allow-shell-version", "allow-identifier",
    "allow-bundle-type", "allow-register-listener", "allow-remove-listener"};

// All four commands are granted by default, but neither table is derived from the other: a command
// added here stays out of the default set until its allow permission is added there.
constexpr std::array<std::string_view, 4> kEventCommands = {"emit", "emit_to", "listen",
                                                            "unlisten"};
constexpr std::array<std::string_view, 4> kEventDefault = {"allow-listen", "allow-unlisten",
                                                           "allow-emit", "allow-emit-to"};

constexpr std::array<std::string_view, 5> kImageCommands = {"from_bytes", "from_path", "new",
                                                            "rgba", "size"};
constexpr std::array<std::string_view, 5> kImageDefault = {
    "allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"};

constexpr std::array<std::string_view, 22> kMenuCommands = {
    "append",          "create_default",  "get",
    "insert",          "is_checked",      "is_enabled",
    "items",           "new",             "popup",
    "prepend",         "remove",          "remove_at",
    "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
    "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked",
    "set_enabled",     "set_icon",        "set_text",
    "text"};
// Holds the allow permission of each of the 22 menu commands in another order than the command
// table, so compare the two as sets and not by position.
constexpr std::array<std::string_view, 22> kMenuDefault = {
    "allow-new",          "allow-append",
    "allow-prepend",      "allow-insert",
    "allow-remove",       "allow-remove-at",
    "allow-items",        "allow-get",
    "allow-popup",        "allow-create-default",
    "allow-set-as-app-menu", "allow-set-as-window-menu",
    "allow-text",         "allow-set-text",
    "allow-is-enabled",   "allow-set-enabled",
    "allow-set-accelerator", "allow-set-as-windows-menu-for-nsapp",
    "allow-set-as-help-menu-for-nsapp", "allow-is-checked",
    "allow-set-checked",  "allow-set-icon"};

constexpr std::array<std::string_view, 8> kPathCommands = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
    "resolve_directory"};
constexpr std::array<std::string_view, 8> kPathDefault = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute"};

constexpr std::array<std::string_view, 1> kResourcesCommands = {"close"};
constexpr std::array<std::string_view, 1> kResourcesDefault = {"allow-close"};

constexpr std::array<std::string_view, 11> kTrayCommands = {
    "get_by_id",  "new",         "remove_by_id",      "set_icon",
    "set_icon_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
    "set_title",  "set_tooltip", "set_visible"};
constexpr std::array<std::string_view, 11> kTrayDefault = {
    "allow-new",          "allow-get-by-id",   "allow-remove-by-id",
    "allow-set-icon",     "allow-set-menu",    "allow-set-tooltip",
    "allow-set-title",    "allow-set-visible", "allow-set-temp-dir-path",
    "allow-set-icon-as-template", "allow-set-show-menu-on-left-click"};

// Of these eighteen commands the default set names four. Creating, closing, moving or resizing a
// webview needs a further grant.
constexpr std::array<std::string_view, 18> kWebviewCommands = {
    "clear_all_browsing_data", "create_webview",         "create_webview_window",
    "get_all_webviews",        "internal_toggle_devtools", "print",
    "reparent",                "set_webview_auto_resize", "set_webview_background_color",
    "set_webview_focus",       "set_webview_position",   "set_webview_size",
    "set_webview_zoom",        "webview_close",          "webview_hide",
    "webview_position",        "webview_show",           "webview_size"};
constexpr std::array<std::string_view, 4> kWebviewDefault = {
    "allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
    "allow-internal-toggle-devtools"};

constexpr std::array<std::string_view, 76> kWindowCommands = {
    "available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
    "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
    "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled",
    "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
    "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
    "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
    "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count",
    "set_badge_label", "set_closable", "set_content_protected", "set_cursor_grab",
    "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations",
    "set_effects", "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_icon",
    "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
    "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable",
    "set_shadow", "set_simple_fullscreen", "set_size", "set_size_constraints",
    "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
    "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging", "theme",
    "title", "toggle_maximize", "unmaximize", "unminimize"};
// Twenty-five queries and one command that changes a window, internal_toggle_maximize. The
// similarly named toggle_maximize is left out, as are close, set_size and start_dragging.
constexpr std::array<std::string_view, 26> kWindowDefault = {
    "allow-get-all-windows",    "allow-scale-factor",     "allow-inner-position",
    "allow-outer-position",     "allow-inner-size",       "allow-outer-size",
    "allow-is-fullscreen",      "allow-is-minimized",     "allow-is-maximized",
    "allow-is-focused",         "allow-is-decorated",     "allow-is-resizable",
    "allow-is-maximizable",     "allow-is-minimizable",   "allow-is-closable",
    "allow-is-visible",         "allow-is-enabled",       "allow-title",
    "allow-current-monitor",    "allow-primary-monitor",  "allow-monitor-from-point",
    "allow-available-monitors", "allow-cursor-position",  "allow-theme",
    "allow-is-always-on-top",   "allow-internal-toggle-maximize"};

constexpr std::array<std::string_view, 4> kDeepLinkCommands = {"get_current", "is_registered",
                                                               "register", "unregister"};
constexpr std::array<std::string_view, 1> kDeepLinkDefault = {"allow-get-current"};

constexpr std::array<std::string_view, 5> kDialogCommands = {"ask", "confirm", "message", "open",
                                                             "save"};
constexpr std::array<std::string_view, 5> kDialogDefault = {
    "allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"};

// open_path is absent from the default set, and the default member allow-default-urls comes from
// no command in this table: add_default_urls stores it.
constexpr std::array<std::string_view, 3> kOpenerCommands = {"open_path", "open_url",
                                                             "reveal_item_in_dir"};
constexpr std::array<std::string_view, 3> kOpenerDefault = {
    "allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"};

constexpr std::array<std::string_view, 2> kProcessCommands = {"exit", "restart"};
constexpr std::array<std::string_view, 2> kProcessDefault = {"allow-exit", "allow-restart"};

constexpr std::array<std::string_view, 4> kUpdaterCommands = {"check", "download",
                                                              "download_and_install", "install"};
constexpr std::array<std::string_view, 4> kUpdaterDefault = {
    "allow-check", "allow-download", "allow-install", "allow-download-and-install"};

constexpr std::array<std::string_view, 3> kWindowStateCommands = {"filename", "restore_state",
                                                                  "save_window_state"};
constexpr std::array<std::string_view, 3> kWindowStateDefault = {
    "allow-filename", "allow-restore-state", "allow-save-window-state"};

// One row of the rule-following manifests. Both lists are views, so the arrays behind them need
// static storage, as the tables above have; a temporary array would leave the row dangling.
struct RuleManifest {
  std::string_view name;
  Names commands;
  Names defaultMembers;
};

// "core" has no commands: its default set only points to the default sets of the nine "core:"
// rows. A new "core:" service therefore needs a row here and, to be granted along with the others,
// an entry in kCoreDefault.
const std::array<RuleManifest, 16> kRuleManifests = {{
    {"core", {}, kCoreDefault},
    {"core:app", kAppCommands, kAppDefault},
    {"core:event", kEventCommands, kEventDefault},
    {"core:image", kImageCommands, kImageDefault},
    {"core:menu", kMenuCommands, kMenuDefault},
    {"core:path", kPathCommands, kPathDefault},
    {"core:resources", kResourcesCommands, kResourcesDefault},
    {"core:tray", kTrayCommands, kTrayDefault},
    {"core:webview", kWebviewCommands, kWebviewDefault},
    {"core:window", kWindowCommands, kWindowDefault},
    {"deep-link", kDeepLinkCommands, kDeepLinkDefault},
    {"dialog", kDialogCommands, kDialogDefault},
    {"opener", kOpenerCommands, kOpenerDefault},
    {"process", kProcessCommands, kProcessDefault},
    {"updater", kUpdaterCommands, kUpdaterDefault},
    {"window-state", kWindowStateCommands, kWindowStateDefault},
}};

// The one opener permission outside the rule: no commands, four URL items.
constexpr std::string_view kDefaultUrlsId = "allow-default-urls";
// Each text becomes a scope item under the key "url". The permission carries no command, so
// kOpenerDefault lists allow-open-url beside it.
constexpr std::array<std::string_view, 4> kDefaultUrls = {"mailto:*", "tel:*", "http://*",
                                                          "https://*"};

// ---- the file-system manifest ----------------------------------------------

constexpr std::array<std::string_view, 25> kFsCommands = {
    "copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read",
    "read_dir", "read_file", "read_text_file", "read_text_file_lines",
    "read_text_file_lines_next", "remove", "rename", "seek", "size", "stat", "truncate",
    "unwatch", "watch", "write", "write_file", "write_text_file"};

// Serves two tables: in kFsWideAllows the identifier is a command to look up, in kFsCommandGroups
// it is the finished permission name and gets no prefix.
struct NamedList {
  std::string_view identifier;
  Names names;
};

// Allow permissions of single commands that allow more than their command;
// their deny twins still deny the command alone.
constexpr std::array<std::string_view, 2> kReadTextFileLinesAllows = {"read_text_file_lines",
                                                                      "read_text_file_lines_next"};
constexpr std::array<std::string_view, 3> kWriteFileAllows = {"write_file", "open", "write"};
// A command must appear in its own list, because fs_allowed_by returns the list in place of the
// command, not in addition to it.
const std::array<NamedList, 2> kFsWideAllows = {{
    {"read_text_file_lines", kReadTextFileLinesAllows},
    {"write_file", kWriteFileAllows},
}};

// The bundle behind the "-read" and "-read-recursive" sets, so a name added here widens both sets
// of every folder word, such as allow-home-read. The size command is not here but in read-meta.
constexpr std::array<std::string_view, 14> kReadAll = {
    "read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
    "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch", "unwatch"};
constexpr std::array<std::string_view, 5> kReadDirs = {"read_dir", "stat", "lstat", "fstat",
                                                       "exists"};
// Equals read-all without read_dir, watch and unwatch. The lists are independent literals, so a
// command new to both has to be added twice.
constexpr std::array<std::string_view, 11> kReadFiles = {
    "read_file", "read", "open", "read_text_file", "read_text_file_lines",
    "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"};
// Equals read-dirs plus size. As the bundle of the "-meta" sets it leaves out the commands that
// read file content.
constexpr std::array<std::string_view, 6> kReadMeta = {"read_dir", "stat",   "lstat",
                                                       "fstat",    "exists", "size"};
// The bundle behind the "-write" sets; write-files below is the same list without mkdir.
constexpr std::array<std::string_view, 10> kWriteAll = {
    "mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
    "write_file", "write_text_file"};
constexpr std::array<std::string_view, 9> kWriteFiles = {
    "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
    "write_text_file"};
// The two application-folder permissions end their allow list with the
// identifier of a scope permission, stored like a command name.
constexpr std::array<std::string_view, 2> kCreateAppDirs = {"mkdir", "scope-app-index"};
constexpr std::array<std::string_view, 7> kReadAppDirs = {
    "read_dir", "read_file", "read_text_file", "read_text_file_lines",
    "read_text_file_lines_next", "exists", "scope-app-recursive"};

// Each row becomes one permission under its identifier as written, with the names as its allow
// list and no deny twin. These are permissions, not permission sets, although they bundle several
// commands.
const std::array<NamedList, 8> kFsCommandGroups = {{
    {"read-all", kReadAll},
    {"read-dirs", kReadDirs},
    {"read-files", kReadFiles},
    {"read-meta", kReadMeta},
    {"write-all", kWriteAll},
    {"write-files", kWriteFiles},
    {"create-app-specific-dirs", kCreateAppDirs},
    {"read-app-specific-dirs-recursive", kReadAppDirs},
}};

// Permissions that name nothing at all.
constexpr std::array<std::string_view, 3> kFsEmpty = {
    "deny-webview-data-linux", "deny-webview-data-windows", "scope"};

struct PathVariable {
  std::string_view variable;
  std::string_view word;
};
// Each word is its variable in lower case without the "$". After the "$" a variable may hold only
// the letters A to Z, because PathScope treats other spellings as unreadable: an allow item with
// "$MY_DIR" would admit nothing. The five application folders have rows of their own too, giving
// scope-appdata next to scope-app.
constexpr std::array<PathVariable, 24> kPathVariables = {{
    {"$APPCACHE", "appcache"},   {"$APPCONFIG", "appconfig"}, {"$APPDATA", "appdata"},
    {"$APPLOCALDATA", "applocaldata"}, {"$APPLOG", "applog"}, {"$AUDIO", "audio"},
    {"$CACHE", "cache"},         {"$CONFIG", "config"},       {"$DATA", "data"},
    {"$DESKTOP", "desktop"},     {"$DOCUMENT", "document"},   {"$DOWNLOAD", "download"},
    {"$EXE", "exe"},             {"$FONT", "font"},           {"$HOME", "home"},
    {"$LOCALDATA", "localdata"}, {"$LOG", "log"},             {"$PICTURE", "picture"},
    {"$PUBLIC", "public"},       {"$RESOURCE", "resource"},   {"$RUNTIME", "runtime"},
    {"$TEMP", "temp"},           {"$TEMPLATE", "template"},   {"$VIDEO", "video"},
}};
// The word "app" stands for the program's five own folders, in this order.
constexpr std::string_view kAppWord = "app";
// A scope permission of "app" lists items for all five variables: scope-app-index has five,
// scope-app and scope-app-recursive have ten each.
constexpr std::array<std::string_view, 5> kAppVariables = {"$APPCONFIG", "$APPDATA",
                                                           "$APPLOCALDATA", "$APPCACHE",
                                                           "$APPLOG"};

// How the three scope permissions of a folder extend its variable.
struct ScopeForm {
  std::string_view suffix;   // appended to "scope-" + word
  std::string_view pattern;  // appended to the variable after the bare variable; "" for none
};
constexpr std::array<ScopeForm, 3> kScopeForms = {{
    {"", "/*"},
    {"-index", ""},
    {"-recursive", "/**"},
}};

// The six permission sets of each folder: allow-<word><suffix> = [bundle, scope-<word><scope>].
struct SetForm {
  std::string_view suffix;
  std::string_view bundle;
  std::string_view scopeSuffix;
};
// allow-home-meta pairs read-meta with scope-home-index, and allow-home-read pairs read-all with
// scope-home. So plain "-meta" reaches the folder alone, while plain "-read" and "-write" also
// reach its direct entries. The names must match stored permissions; nothing here checks that.
constexpr std::array<SetForm, 6> kSetForms = {{
    {"-meta", "read-meta", "-index"},
    {"-meta-recursive", "read-meta", "-recursive"},
    {"-read", "read-all", ""},
    {"-read-recursive", "read-all", "-recursive"},
    {"-write", "write-all", ""},
    {"-write-recursive", "write-all", "-recursive"},
}};

// Serves as a member of the default set, as the key of the set and as its identifier, which must
// all agree.
constexpr std::string_view kDenyDefaultId = "deny-default";
constexpr std::array<std::string_view, 2> kDenyDefault = {"deny-webview-data-linux",
                                                          "deny-webview-data-windows"};
constexpr std::array<std::string_view, 3> kFsDefault = {
    "create-app-specific-dirs", "read-app-specific-dirs-recursive", kDenyDefaultId};

// ---- builders ----------------------------------------------------------------

std::vector<std::string> to_strings(Names names) {
  // The two iterators select the range constructor, which copies each view into a string of its
  // own, so the result may outlive the names passed in.
  return {names.begin(), names.end()};
}

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (auto part : parts) text.append(part);
  return text;
}

PermissionSetDef make_set(std::string identifier, Names members) {
  return PermissionSetDef{std::move(identifier), std::string{}, to_strings(members)};
}

// Files a permission under its own identifier. The command rule may be {} for a permission that
// carries only a scope, or nothing at all.
void store_permission(OrderedMap<PermissionDef>& permissions, std::string identifier,
                      CommandRule commands, ScopeRules scope = {}) {
  // The identifier is copied here because the next statement moves it into the key; moving it here
  // would leave the key with a moved-from string.
  PermissionDef def{identifier, std::nullopt, std::move(commands), std::move(scope),
                    std::nullopt, std::nullopt};
  store(permissions, std::move(identifier), std::move(def));
}

// The allow half takes the given list, which may be wider than the command; the deny half names
// the command alone. For write_file, allow-write-file allows write_file, open and write, while
// deny-write-file denies only write_file.
void store_rule_pair(OrderedMap<PermissionDef>& permissions, std::string_view command,
                     std::vector<std::string> allowed) {
  store_permission(permissions, rule_id("allow-", command), CommandRule{std::move(allowed), {}});
  store_permission(permissions, rule_id("deny-", command),
                   CommandRule{{}, {std::string{command}}});
}

// The key "path" has to equal the one PathScope::compile asks for; under another key an allow item
// would be skipped there as unreadable.
ScopeRules path_scope(std::vector<std::string> patterns) {
  ScopeList items;
  items.reserve(patterns.size());
  for (auto& pattern : patterns) items.push_back(single_entry_item("path", std::move(pattern)));
  return ScopeRules{std::move(items), std::nullopt};
}

// Stores three permissions for one word, each holding the patterns of all its variables. They
// carry no command, so the folder sets pair them with a command bundle.
void store_scope_permissions(OrderedMap<PermissionDef>& permissions, std::string_view word,
                             Names variables) {
  for (const auto& form : kScopeForms) {
    std::vector<std::string> patterns;
    for (auto variable : variables) {
      patterns.emplace_back(variable);
      // Without this test "-index" would list each bare variable twice.
      if (!form.pattern.empty()) patterns.push_back(concat({variable, form.pattern}));
    }
    store_permission(permissions, concat({"scope-", word, form.suffix}), {},
                     path_scope(std::move(patterns)));
  }
}

// Turns one row into a manifest: "process" gets its default set plus allow-exit, deny-exit,
// allow-restart and deny-restart. An empty command list, as for "core", leaves only the default
// set.
PermissionManifest rule_manifest(const RuleManifest& data) {
  PermissionManifest manifest;
  manifest.defaultSet = make_set("default", data.defaultMembers);
  for (auto command : data.commands)
    store_rule_pair(manifest.permissions, command, {std::string{command}});
  return manifest;
}

// Supplies the permission that kOpenerDefault already names; without this call that member of the
// default set would have no definition.
void add_default_urls(PermissionManifest& opener) {
  ScopeList items;
  for (auto url : kDefaultUrls) items.push_back(single_entry_item("url", std::string{url}));
  store_permission(opener.permissions, std::string{kDefaultUrlsId}, {},
                   ScopeRules{std::move(items), std::nullopt});
}

// Gives the allow list of a command: read_text_file_lines yields itself and
// read_text_file_lines_next, whereas read_file, having no row in the table, yields just itself.
std::vector<std::string> fs_allowed_by(std::string_view command) {
  for (const auto& wide : kFsWideAllows)
    if (wide.identifier == command) return to_strings(wide.names);
  return {std::string{command}};
}

// Stores 50 permissions for the 25 commands, 8 groups, 3 empty ones and 75 scopes (25 words in 3
// forms), 136 in all. The sets are 150 for the folders (25 words in 6 forms) plus deny-default.
PermissionManifest fs_manifest() {
  PermissionManifest manifest;
  manifest.defaultSet = make_set("default", kFsDefault);
  auto& permissions = manifest.permissions;
  for (auto command : kFsCommands) store_rule_pair(permissions, command, fs_allowed_by(command));
  for (const auto& group : kFsCommandGroups)
    store_permission(permissions, std::string{group.identifier},
                     CommandRule{to_strings(group.names), {}});
  for (auto identifier : kFsEmpty) store_permission(permissions, std::string{identifier}, {});
  store_scope_permissions(permissions, kAppWord, kAppVariables);
  // A span of length one over the table entry lets a single folder use the same function as "app"
  // with its five variables.
  for (const auto& folder : kPathVariables)
    store_scope_permissions(permissions, folder.word, Names{&folder.variable, 1});

  auto store_folder_sets = [&](std::string_view word) {
    for (const auto& form : kSetForms) {
      const std::string scope = concat({"scope-", word, form.scopeSuffix});
      // Views the local scope string, which make_set copies before the iteration ends.
      const std::array<std::string_view, 2> members = {form.bundle, scope};
      std::string identifier = concat({"allow-", word, form.suffix});
      // The identifier is copied in both arguments: their evaluation order is unspecified, so a
      // move in one could empty it before the other reads it.
      store(manifest.permissionSets, identifier, make_set(identifier, members));
    }
  };
  store_folder_sets(kAppWord);
  for (const auto& folder : kPathVariables) store_folder_sets(folder.word);
  store(manifest.permissionSets, std::string{kDenyDefaultId},
        make_set(std::string{kDenyDefaultId}, kDenyDefault));
  return manifest;
}

}  // namespace

// Builds sixteen manifests from the table, then the file-system one, whose wide allows, scopes and
// sets do not fit a table row. Each call makes a fresh map, so callers share no state.
ManifestMap build_manifests() {
  ManifestMap manifests;
  for (const auto& data : kRuleManifests) {
    PermissionManifest manifest = rule_manifest(data);
    // Has to come before the move below, which gives the local manifest away.
    if (data.name == "opener") add_default_urls(manifest);
    store(manifests, std::string{data.name}, std::move(manifest));
  }
  store(manifests, std::string{"fs"}, fs_manifest());
  return manifests;
}

}  // namespace kiv::config
