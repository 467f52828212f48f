/*
 * Registers the command that opens an address for a page, and supplies the launchers that carry it
 * out. A call passes through four steps in order: the argument is read, the scope checks it,
 * opened_url() reduces it, and the launcher gets the result. The first step to fail rejects the
 * reply, so a refused address never reaches a launcher.
 */
#include "platform_core/services/opener_service.hpp"

#include <gio/gio.h>

#include <cstdio>

#include "platform_core/ipc/args.hpp"
#include "platform_core/log_text.hpp"
#include "platform_core/services/opened_url.hpp"

namespace kiv::platform {
namespace {

class DesktopLauncher final : public UrlLauncher {
 public:
  void launch(const std::string& url, std::function<void(Status)> done) override {
    // GIO hands its callback only a plain pointer, so `done` moves to the heap here; the
    // completion lambda takes it back into a unique_ptr, which frees it after the call.
    auto* boxed = new std::function<void(Status)>(std::move(done));
    g_app_info_launch_default_for_uri_async(
        url.c_str(), nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::function<void(Status)>> done(static_cast<std::function<void(Status)>*>(data));
          GError* error = nullptr;
          if (g_app_info_launch_default_for_uri_finish(result, &error)) {
            (*done)(Status::ok());
          } else {
            (*done)(Error{error ? error->message : "cannot open the address"});
            if (error) g_error_free(error);
          }
        },
        boxed);
  }
};

class RecordingLauncher final : public UrlLauncher {
 public:
  explicit RecordingLauncher(std::string logFile) : logFile_(std::move(logFile)) {}
  void launch(const std::string& url, std::function<void(Status)> done) override {
    if (logFile_.empty()) {
      std::printf("[opener] %s\n", log_text(url).c_str());
      std::fflush(stdout);
    } else if (FILE* log = std::fopen(logFile_.c_str(), "a")) {
      std::fprintf(log, "%s\n", log_text(url).c_str());
      std::fclose(log);
    }
    // Unlike the desktop launcher, this one calls `done` before launch() returns.
    done(Status::ok());
  }

 private:
  std::string logFile_;
};

}  // namespace

std::shared_ptr<UrlLauncher> desktop_launcher() { return std::make_shared<DesktopLauncher>(); }

std::shared_ptr<UrlLauncher> recording_launcher(std::string logFile) {
  return std::make_shared<RecordingLauncher>(std::move(logFile));
}

void add_opener_service(ipc::CommandRouter& router, std::shared_ptr<const config::UrlScope> scope,
                        std::shared_ptr<UrlLauncher> launcher) {
  // The handler shares ownership of the scope and the launcher, so both live as long as the
  // handler does.
  router.add_service("plugin:opener|open_url", [scope, launcher](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    auto url = ipc::ArgReader(call, "open_url").text("url");
    if (!url) return reply->reject(url.error());
    if (const auto access = scope->check(url.value()); !access) return reply->reject(access.message());
    auto opened = opened_url(url.value());
    if (!opened) return reply->reject(opened.error());
    // Capturing `reply` keeps the responder alive until the launch reports back.
    launcher->launch(opened.value(), [reply](Status launched) {
      if (launched) {
        reply->resolve(nullptr);
      } else {
        reply->reject(launched.error());
      }
    });
  });
}

}  // namespace kiv::platform
