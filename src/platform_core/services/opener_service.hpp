#pragma once
// "plugin:opener|open_url": hands an address within the opener's scope to
// the desktop's default handler for it, in the plain form of opened_url().

#include <functional>
#include <memory>
#include <string>

#include "base/result.hpp"
#include "config/permissions/url_scope.hpp"
#include "platform_core/ipc/router.hpp"

namespace kiv::platform {

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  // GUI thread; `done` is called once, on the GUI thread.
  virtual void launch(const std::string& url, std::function<void(Status)> done) = 0;
};

// The desktop's default handler, started with the address as its one
// argument (never through a shell).
std::shared_ptr<UrlLauncher> desktop_launcher();

// Launches nothing: appends each address as one line to `logFile`, or
// writes "[opener] <url>" to standard output when `logFile` is empty. For
// test builds, which must never start a browser.
std::shared_ptr<UrlLauncher> recording_launcher(std::string logFile);

void add_opener_service(ipc::CommandRouter& router, std::shared_ptr<const config::UrlScope> scope,
                        std::shared_ptr<UrlLauncher> launcher);

}  // namespace kiv::platform
