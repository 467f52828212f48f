#include "updates/program_updates.hpp"

#include "updates/update_service.hpp"

namespace kiv::updates {
namespace {

const UpdateService& program_service() {
  static const UpdateService service(system_update_environment());
  return service;
}

}  // namespace

Result<std::optional<std::string>> check_for_updates(platform::AppHandle& app) {
  return program_service().check_for_updates(app);
}

Error install_update(platform::AppHandle& app) {
  Status installed = program_service().install_update(app);
  if (!installed) return Error{installed.error()};
  // The restart does not return; should it ever, the new version is in place.
  return Error{"The update was installed; restart the program to use it."};
}

void spawn_startup_update_check(platform::AppHandle& app) {
  // Made here, so that the certificate locations enter the environment
  // before any worker asks the feed.
  const UpdateService& service = program_service();
  app.spawn([&app, &service] { service.startup_update_check(app); });
}

}  // namespace kiv::updates
