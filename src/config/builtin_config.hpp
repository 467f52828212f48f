#pragma once
// The program's configuration, built in: identity, the one window that opens
// at start-up, page security, development and packaging settings, and the
// settings of the update service. Nothing of it is read from a file.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/identity.hpp"

namespace kiv::config {

// The shell's title for a window whose configuration names none.
inline constexpr const char* kDefaultWindowTitle = "KIV Strovo";

struct WindowUrl {
  enum class Kind { External, App, Custom };
  Kind kind = Kind::App;
  std::string value = "index.html";

  bool operator==(const WindowUrl&) const = default;
};

struct OverflowMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const OverflowMargin&) const = default;
};

struct Position {
  double x = 0;
  double y = 0;
  bool operator==(const Position&) const = default;
};

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  bool operator==(const WindowEffects&) const = default;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

enum class Theme { Light = 0, Dark = 1 };
enum class TitleBarStyle { Visible = 0, Transparent = 1, Overlay = 2 };
enum class BackgroundThrottling { Disabled = 0, Suspend = 1, Throttle = 2 };
enum class ScrollBarStyle { Default = 0, FluentOverlay = 1 };

// One window's settings; each member's initialiser is the value that an
// absent key takes.
struct WindowSpec {
  std::string label = "main";
  bool create = true;
  WindowUrl url;
  std::optional<std::string> userAgent;
  bool dragDropEnabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<std::variant<bool, OverflowMargin>> preventOverflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = kDefaultWindowTitle;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool alwaysOnBottom = false;
  bool alwaysOnTop = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  std::optional<std::string> windowClassname;
  std::optional<Theme> theme;
  TitleBarStyle titleBarStyle = TitleBarStyle::Visible;
  std::optional<Position> trafficLightPosition;
  bool hiddenTitle = false;
  bool acceptFirstMouse = false;
  std::optional<std::string> tabbingIdentifier;
  std::optional<std::string> additionalBrowserArgs;
  bool shadow = true;
  std::optional<WindowEffects> windowEffects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxyUrl;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;
  std::optional<bool> devtools;
  std::optional<Rgba> backgroundColor;
  std::optional<BackgroundThrottling> backgroundThrottling;
  bool javascriptDisabled = false;
  bool allowLinkPreview = true;
  bool disableInputAccessoryView = false;
  std::optional<std::string> dataDirectory;
  std::optional<std::array<std::uint8_t, 16>> dataStoreIdentifier;
  ScrollBarStyle scrollBarStyle = ScrollBarStyle::Default;

  bool operator==(const WindowSpec&) const = default;
};

using ContentPolicy = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

struct FileProtocolSettings {
  bool enabled = false;
  std::vector<std::string> allowedPaths;  // the scope: an empty list of allowed paths
  bool operator==(const FileProtocolSettings&) const = default;
};

struct SecuritySettings {
  std::optional<ContentPolicy> contentPolicy;
  std::optional<ContentPolicy> developmentContentPolicy;
  bool freezePrototype = false;
  std::variant<bool, std::vector<std::string>> policyExtensionBlock = false;
  FileProtocolSettings fileProtocol;
  bool isolation = false;  // no isolating page between the pages and the shell
  std::vector<std::string> capabilities;
  std::optional<std::map<std::string, std::string>> responseHeaders;
  bool operator==(const SecuritySettings&) const = default;
};

struct ApplicationSettings {
  std::vector<WindowSpec> windows;
  SecuritySettings security;
  std::optional<std::string> trayIcon;
  bool switchA = false;
  bool switchB = false;
  bool giveWindowingLayerAppId = false;
  bool operator==(const ApplicationSettings&) const = default;
};

struct BuildSettings {
  std::optional<std::string> runner;
  std::optional<std::string> developmentUrl;  // parsed when the context is built
  std::optional<std::string> frontendLocation;
  std::optional<std::string> beforeDevCommand;
  std::optional<std::string> beforeBuildCommand;
  std::optional<std::string> beforeBundleCommand;
  std::optional<std::vector<std::string>> features;
  std::vector<std::string> removeUnusedCommandsPaths;
  bool removeUnusedCommands = false;
  bool operator==(const BuildSettings&) const = default;
};

struct PackagingSettings {
  bool active = true;
  std::string targets = "all";
  std::vector<std::string> icons;
  std::vector<std::string> resources;
  std::vector<std::string> fileAssociations;
  bool operator==(const PackagingSettings&) const = default;
};

using PluginSettings = std::map<std::string, nlohmann::json>;

struct BuiltinConfig {
  std::optional<std::string> schema;
  std::optional<std::string> productName;
  std::optional<std::string> mainBinaryName;
  std::optional<std::string> versionText;
  std::string identifier;
  ApplicationSettings application;
  BuildSettings build;
  PackagingSettings packaging;
  PluginSettings plugins;
  bool operator==(const BuiltinConfig&) const = default;
};

// The built-in texts that are parsed while the context is built. Tests hand
// in damaged ones; the program always uses the defaults.
struct BuiltinTexts {
  std::string developmentUrl = "http://localhost:1420/";
  std::string versionText = kVersionText;
};

// Throws std::runtime_error when a built-in text does not parse.
BuiltinConfig make_builtin_config(const BuiltinTexts& texts = {});

// The configuration's one window.
WindowSpec main_window_spec();

// The policy the program's pages are served under, sending only to the kind
// signing service at `signingServiceUrl`. Throws std::runtime_error when the
// address does not parse.
ContentPolicy page_content_policy(const std::string& signingServiceUrl);

}  // namespace kiv::config
