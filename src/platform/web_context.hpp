#pragma once
// The webview run time shared by every window: the program's scheme, a
// persistent website-data folder (local storage outlives the process) and,
// in test builds, the automation session that the end-to-end tests drive.

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/gobject_ptr.hpp"
#include "base/result.hpp"
#include "config/asset_table.hpp"
#include "config/builtin_config.hpp"

namespace kiv::platform {

struct WebContextOptions {
  std::string identifier;  // names the data and cache folders
  bool automation = false;  // only ever true in test builds
  bool developerTools = false;
  bool consoleToStdout = false;
  std::optional<config::ContentPolicy> contentPolicy;  // what the page's files are served under
};

class WebContext {
 public:
  static Result<std::unique_ptr<WebContext>> create(const config::AssetProvider& assets,
                                                    WebContextOptions options);
  WebContext(const WebContext&) = delete;
  WebContext& operator=(const WebContext&) = delete;

  WebKitWebContext* get() const { return context_.get(); }
  bool automation() const { return options_.automation; }

  // A new webview with a content manager of its own, so that script
  // messages always tell which window sent them.
  WebKitWebView* new_webview() const;

  // Answers the automation session's request for a browsing context.
  void set_automation_view_provider(std::function<WebKitWebView*()> provider) {
    automationViewProvider_ = std::move(provider);
  }

 private:
  explicit WebContext(WebContextOptions options) : options_(std::move(options)) {}
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self);

  WebContextOptions options_;
  GObjectPtr<WebKitWebsiteDataManager> dataManager_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitSettings> settings_;
  std::function<WebKitWebView*()> automationViewProvider_;
};

}  // namespace kiv::platform
