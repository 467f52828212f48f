/*
 * Builds one WebKit context and one settings object, then makes webviews that share both. create
 * runs first and hands back either a fully set up object or an error, so new_webview can rely on
 * the context and settings being there. With automation on, a session that starts is given the
 * program's name and version, and its requests for a view go to the provider stored in the object.
 */
#include "platform/web_context.hpp"

#include <glib/gstdio.h>

#include "config/build_values.hpp"
#include "config/identity.hpp"
#include "platform/asset_scheme.hpp"

namespace kiv::platform {
namespace {

std::string user_folder(const char* base, const std::string& identifier, const char* leaf) {
  // The null ends the argument list. Base "/home/u/.local/share", identifier "demo" and leaf
  // "webview" give "/home/u/.local/share/demo/webview".
  GCharPtr path(g_build_filename(base, identifier.c_str(), leaf, nullptr));
  return path.get();
}

}  // namespace

Result<std::unique_ptr<WebContext>> WebContext::create(const config::AssetProvider& assets,
                                                       WebContextOptions options) {
  // From here on `options` is moved from, so every later step reads self->options_.
  std::unique_ptr<WebContext> self(new WebContext(std::move(options)));
  const std::string data = user_folder(g_get_user_data_dir(), self->options_.identifier, "webview");
  const std::string cache =
      user_folder(g_get_user_cache_dir(), self->options_.identifier, "webview");
  for (const std::string& dir : {data, cache}) {
    // A folder that already exists counts as success; new ones are open to the user alone.
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
      return Error{"cannot create the webview data folder " + dir};
    }
  }
  // Comes before the context, which accepts its data manager only at construction.
  self->dataManager_ = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  self->context_ = GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(self->dataManager_.get()));
  if (!self->context_) return Error{"cannot create the webview context"};

  register_asset_scheme(self->context_.get(), assets, self->options_.contentPolicy);
  // Nothing the page links to is ever saved to disk behind the user's back.
  g_signal_connect(self->context_.get(), "download-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                     // The signal comes from the context, so this one handler covers the downloads
                     // of every webview made from it.
                     webkit_download_cancel(download);
                   }),
                   nullptr);
  // WebKit's model without a cache, which keeps memory use low.
  webkit_web_context_set_cache_model(self->context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  // Every webview gets this same object, so a later change to it would reach all windows.
  self->settings_ = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(self->settings_.get(), self->options_.developerTools);
  // Script may write the clipboard on the user's click, but never read what
  // another program put there; pasting stays the user's own key or menu item.
  webkit_settings_set_javascript_can_access_clipboard(self->settings_.get(), FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(self->settings_.get(),
                                                              self->options_.consoleToStdout);
  webkit_settings_set_enable_back_forward_navigation_gestures(self->settings_.get(), FALSE);

  if (self->options_.automation) {
    webkit_web_context_set_automation_allowed(self->context_.get(), TRUE);
    // The raw pointer stays right after the return, since moving the unique_ptr leaves the object
    // where it is.
    g_signal_connect(self->context_.get(), "automation-started", G_CALLBACK(on_automation_started),
                     self.get());
  }
  return self;
}

// The result carries a floating reference, as new GTK widgets do, so the caller must sink it or
// put it in a container. The context, content manager and automation flag are passed here because
// WebKit takes them only at construction; the view holds its own reference to the manager after
// the local one goes.
WebKitWebView* WebContext::new_webview() const {
  auto contentManager =
      GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,                               //
                                      "web-context", context_.get(),                      //
                                      "user-content-manager", contentManager.get(),       //
                                      "settings", settings_.get(),                        //
                                      "is-controlled-by-automation", options_.automation,  //
                                      nullptr));
}

void WebContext::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                       gpointer data) {
  auto* self = static_cast<WebContext*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, config::kPackageName);
  webkit_application_info_set_version(info, config::build_values::kVersionMajor, config::build_values::kVersionMinor,
                                      config::build_values::kVersionPatch);
  webkit_automation_session_set_application_info(session, info);
  // The session keeps what it needs, so the reference made above is given back.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                     auto* self = static_cast<WebContext*>(data);
                     // The provider is looked up at each request, so it may be set after the
                     // session began; without one the request gets no view.
                     return self->automationViewProvider_ ? self->automationViewProvider_()
                                                          : nullptr;
                   }),
                   self);
}

}  // namespace kiv::platform
