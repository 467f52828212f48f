/*
 * Carries an update from the check to the restart. A check builds an updater from the
 * configuration, asks the feed, downloads and verifies a newer package and stores it in
 * `PendingUpdate`; a later installation takes it from there. Checks on request and at start-up go
 * through one `SingleFlight`, so overlapping calls share one download and one outcome.
 */
#include "updates/update_service.hpp"

#include "config/app_context.hpp"
#include "updates/pending_update.hpp"
#include "updates/updater.hpp"
#include "updates/updater_settings.hpp"

namespace kiv::updates {
namespace {

// An updater made from the configuration, for one check.
Result<Updater> build_updater(platform::AppCore& app, const UpdateEnvironment& env) {
  const config::AppContext& context = app.context();
  auto settings = read_updater_settings(context.configuration.plugins);
  if (!settings) return Error{settings.error()};
  auto programFile = env.programFile();
  if (!programFile) return Error{programFile.error()};
  return Updater(std::move(settings.value()), context.packageIdentity.version,
                 UpdaterInputs{env.trust, env.packageKind, std::move(programFile.value())});
}

}  // namespace

UpdateService::UpdateService(UpdateEnvironment env) : env_(std::move(env)) {}

UpdateService::CheckOutcome UpdateService::check_for_updates(platform::AppCore& app,
                                                             platform::PageEvents& pages) const {
  return checks_.run([&] { return check_once(app, pages); });
}

void UpdateService::check_for_updates_then(platform::AppCore& app, platform::PageEvents& pages,
                                           const CheckFlight::Start& start,
                                           CheckFlight::Answer answer) const {
  // The app and its pages live as long as the process.
  checks_.run_then([this, &app, &pages] { return check_once(app, pages); }, start, std::move(answer));
}

UpdateService::CheckOutcome UpdateService::check_once(platform::AppCore& app,
                                                      platform::PageEvents& pages) const {
  auto updater = build_updater(app, env_);
  if (!updater) return Error{updater.error()};
  auto found = updater.value().check();
  if (!found) return Error{found.error()};
  // Nothing newer is a success without a version, so callers can tell it from a failure.
  if (!found.value()) return std::optional<std::string>{};

  UpdateRecord& record = *found.value();
  // Copied here because the record is moved into `PendingUpdate` before the version is announced.
  std::string version = record.version;
  // Without progress: the program shows none.
  auto package = updater.value().download_and_verify(record);
  if (!package) return Error{package.error()};

  // Stored before the event goes out, so a page that reacts by installing at once finds the
  // package.
  app.state().get<PendingUpdate>()->store(DownloadedUpdate{std::move(record), std::move(package.value())});
  pages.emit_all(kUpdateReadyEvent, version);
  return std::optional<std::string>(std::move(version));
}

void UpdateService::startup_update_check(platform::AppCore& app, platform::PageEvents& pages) const {
  // When this joins a check under way, a failure is sent out from here and also returned to the
  // caller that started the check.
  auto outcome = check_for_updates(app, pages);
  if (!outcome) pages.emit_all(kUpdateErrorEvent, outcome.error());
}

Status UpdateService::install_update(platform::AppCore& app, const platform::ProgramLaunch& launch) const {
  // Taken out before installing, so after a failed installation a new check is needed.
  std::optional<DownloadedUpdate> pending = app.state().get<PendingUpdate>()->take();
  if (!pending) return Error{kNothingPendingText};
  const UpdateRecord& record = pending->update;

  Status installed = install_package(record, pending->package, *env_.runner, env_.tempLocations(record.replacedFile));
  // The restart does not return, so the destructor would not get to free the package. The record
  // is still needed below, hence just the bytes are dropped.
  pending->package.clear();
  pending->package.shrink_to_fit();
  if (!installed) return installed;

  // The same arguments as this process, less its invocation name.
  std::vector<std::string> arguments = launch.startup_args();
  // Erasing from an empty list would be undefined, hence the test.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  env_.restarter->restart(record.replacedFile, arguments);
  return Status::ok();
}

}  // namespace kiv::updates
